#ifdef DOS
#include <compat.h>
#else
#include <util.h>
#endif
