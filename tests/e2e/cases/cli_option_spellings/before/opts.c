#include <UNISTD.H>
#ifdef DOS
#include <io.h>
#else
#include <unistd.h>
#endif
#ifdef A
#ifdef B
#include <unistd.h>
#endif
#endif
