#include <unistd.h>
#endif
#include <strings.h>
