/* unistd.h -> io.h, 03/07/1992  1:45pm. */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
/* sys/types.h -> sys\types.h, 03/07/1992  1:45pm. */
#ifdef __MSDOS__
#include <sys\types.h>
#else
#include <sys/types.h>
#endif
                       /* t */
/* whatever */
#IFDEF __msdos__
#INCLUDE <IO.H>
#ELSE
#include <Unistd.H>
#ENDIF
