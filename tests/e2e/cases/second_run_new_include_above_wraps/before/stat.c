#ifdef X
#include <sys/time.h>
#endif
#include <unistd.h>
