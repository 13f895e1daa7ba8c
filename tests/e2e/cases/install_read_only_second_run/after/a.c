/* unistd.h -> io.h, 03/05/1992  9:10am. */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
#ifdef HAVE_TYPES
/* sys/types.h -> sys\types.h, 03/07/1992  1:45pm. */
#ifdef __MSDOS__
#include <sys\types.h>
#else
#include <sys/types.h>
#endif
#endif
int main(void) { return 0; }
