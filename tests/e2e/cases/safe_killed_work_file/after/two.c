#include <stdio.h>
/* unistd.h -> io.h, 01/01/1990  8:00am. */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
/* sys/types.h -> sys\types.h, 03/07/1992  1:45pm. */
#ifdef __MSDOS__
#include <sys\types.h>
#else
#include <sys/types.h>
#endif
int two;
