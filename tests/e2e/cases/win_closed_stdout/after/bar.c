#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
int bar;
