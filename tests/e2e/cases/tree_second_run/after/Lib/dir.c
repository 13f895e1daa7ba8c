/* incwrap 03/07/1992  1:45pm.: dirent.h is served by dir.h under MS-DOS */
#ifdef __MSDOS__
#include <dir.h>
#else
#include <dirent.h>
#endif
/* incwrap 03/07/1992  1:45pm.: curses.h is served by conio.h under MS-DOS */
#ifdef __MSDOS__
#include <conio.h>
#else
#include <curses.h>
#endif
