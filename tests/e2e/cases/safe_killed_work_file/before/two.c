#include <stdio.h>
/* unistd.h -> io.h, 01/01/1990  8:00am. */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
#include <sys/types.h>
int two;
