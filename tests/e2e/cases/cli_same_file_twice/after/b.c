int b;
#ifdef DOS
#include <dirent.h>
#else
#include <dir.h>
#endif
