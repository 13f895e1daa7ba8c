int a;
/* unistd.h -> io.h */
#ifdef __MSDOS__
#include <io.h>
#else
