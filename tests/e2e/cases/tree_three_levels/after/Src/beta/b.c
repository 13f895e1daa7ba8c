/* incwrap 03/07/1992  1:45pm.: sys/wait.h is served by process.h under MS-DOS */
#ifdef __MSDOS__
#include <process.h>
#else
#include <sys/wait.h>
#endif
