#ifdef A
/* unistd.h -> io.h, 03/07/1992  1:45pm. */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
#ifndef B
#include <unistd.h>
#IF C
#include <unistd.h>
#ENDIF
#endif
#else
#  if D
#elif E
#include <sys/types.h>
#endif
#endif
/* unistd.h -> io.h, 03/07/1992  1:45pm. */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
