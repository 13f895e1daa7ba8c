/* incwrap 03/01/1992 10:00am.: unistd.h is served by io.h under MS-DOS */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
int x;
#endif
