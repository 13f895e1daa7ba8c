#if A
#if B
/* unistd.h -> io.h, 03/07/1992  1:45pm. */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
#if C
#include <unistd.h>
#endif
#endif
/* sys/types.h -> sys\types.h, 03/07/1992  1:45pm. */
#ifdef __MSDOS__
#include <sys\types.h>
#else
#include <sys/types.h>
#endif
#endif
