#ifdef Y
#include <unistd.h>
#endif
#if Z
#if W
#include <unistd.h>
#endif
#endif
