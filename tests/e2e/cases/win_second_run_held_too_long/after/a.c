/* unistd.h -> io.h, 03/05/1992  9:10am. */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
#ifdef HAVE_TYPES
#include <sys/types.h>
#endif
int main(void) { return 0; }
