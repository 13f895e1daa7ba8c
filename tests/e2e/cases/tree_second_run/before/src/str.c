/* incwrap 03/07/1992  1:45pm.: strings.h is served by string.h under MS-DOS */
#ifdef __MSDOS__
#include <string.h>
#else
#include <strings.h>
#endif
/* incwrap 03/07/1992  1:45pm.: memory.h is served by mem.h under MS-DOS */
#ifdef __MSDOS__
#include <mem.h>
#else
#include <memory.h>
#endif
