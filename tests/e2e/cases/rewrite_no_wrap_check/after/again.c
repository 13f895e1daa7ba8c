/* unistd.h -> io.h, 01/01/1991 10:00am. */
#ifdef __MSDOS__
#include <io.h>
#else
/* unistd.h -> io.h, 03/07/1992  1:45pm. */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
#endif
