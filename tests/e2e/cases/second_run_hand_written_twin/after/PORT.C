/* written by hand */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
#include <sys/time.h>
