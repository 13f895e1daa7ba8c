#ifndef __MSDOS__
#include <unistd.h>
#else
#include <dos.h> /* 03/07/1992 */
#endif
#ifndef __MSDOS__
#include <sys/time.h>
#else
#include <time.h> /* 03/01/1992 */
#endif
int x;
