/* unistd.h -> iox.h */
#ifdef __MSDOS__
#include <iox.h>
#else
#include <unistd.h>
#endif
int name;
