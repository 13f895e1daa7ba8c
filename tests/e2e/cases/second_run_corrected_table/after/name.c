/* unistd.h -> io.h */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
int name;
