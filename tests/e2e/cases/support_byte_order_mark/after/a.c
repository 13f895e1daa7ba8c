#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
#ifdef __MSDOS__
#include <stat.h>
#else
#include <sys/stat.h>
#endif
int x;
