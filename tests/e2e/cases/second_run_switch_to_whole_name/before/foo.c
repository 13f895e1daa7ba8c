#include <unistd.h>
#ifdef X
#include <sys/time.h>
#endif
