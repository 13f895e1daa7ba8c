#endif
#ifdef X
#include <unistd.h>
#endif
