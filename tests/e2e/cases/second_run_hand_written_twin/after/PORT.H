/* converted by an earlier run */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
/* incwrap 03/07/1992  1:45pm.: sys/time.h is served by time.h under MS-DOS */
#ifdef __MSDOS__
#include <time.h>
#else
#include <sys/time.h>
#endif
