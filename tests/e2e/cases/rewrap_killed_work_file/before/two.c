#include <stdio.h>
/* unistd.h -> iox.h, 01/01/1990  8:00am. */
#ifdef __MSDOS__
#include <iox.h>
#else
#include <unistd.h>
#endif
int two;
