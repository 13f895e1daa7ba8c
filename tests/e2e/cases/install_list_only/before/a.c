#include <unistd.h>
#ifdef X
#ifdef Y
#include <unistd.h>
#endif
#endif
#include <sys/types.h> /* t */
