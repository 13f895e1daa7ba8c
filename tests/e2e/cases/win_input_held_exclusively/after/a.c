/* unistd.h -> io.h, 03/07/1992  1:45pm. */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
#ifdef HAVE_TYPES
#include <sys/types.h>
#endif
int main(void) { return 0; }
