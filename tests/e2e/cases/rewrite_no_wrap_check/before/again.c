/* unistd.h -> io.h, 01/01/1991 10:00am. */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
