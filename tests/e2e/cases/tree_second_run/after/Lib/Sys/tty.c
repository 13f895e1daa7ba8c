/* incwrap 03/07/1992  1:45pm.: termios.h is served by conio.h under MS-DOS */
#ifdef __MSDOS__
#include <conio.h>
#else
#include <termios.h>
#endif
