/* sys/types.h -> sys\types.h, 03/07/1992  1:45pm. */
#ifdef __MSDOS__
#include <sys\types.h>
#else
#include <sys/types.h>
#endif
int c;
