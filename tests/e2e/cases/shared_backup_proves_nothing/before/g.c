/* incwrap 03/07/1992  1:45pm.: unistd.h is served by io.h under MS-DOS */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
int edited;
