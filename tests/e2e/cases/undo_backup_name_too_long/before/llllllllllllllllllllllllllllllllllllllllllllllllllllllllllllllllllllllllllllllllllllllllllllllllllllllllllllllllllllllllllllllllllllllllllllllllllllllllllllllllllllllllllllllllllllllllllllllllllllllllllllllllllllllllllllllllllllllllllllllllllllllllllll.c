/* unistd.h -> io.h, 12/14/2026  2:42am. */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
