#ifdef X
#include <unistd.h>
#endif
#include <unistd.h>
