#ifdef DOS
#include <io.h>
#else
#include <unistd.h>
#endif
