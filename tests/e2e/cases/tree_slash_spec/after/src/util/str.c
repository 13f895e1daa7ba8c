/* incwrap 03/07/1992  1:45pm.: strings.h is served by string.h under MS-DOS */
#ifdef __MSDOS__
#include <string.h>
#else
#include <strings.h>
#endif
