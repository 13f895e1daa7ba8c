/* incwrap 03/07/1992  1:45pm.: unistd.h is served by dos.h under MS-DOS */
#ifdef __MSDOS__
#include <dos.h>
#else
#include <unistd.h>
#endif
/* incwrap 03/01/1992 10:00am.: sys/time.h is served by time.h under MS-DOS */
#ifdef __MSDOS__
#include <time.h>
#else
#include <sys/time.h>
#endif
int x;
