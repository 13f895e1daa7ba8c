#if A
#if B
#include <unistd.h>
#if C
#include <unistd.h>
#endif
#endif
#include <sys/types.h>
#endif
