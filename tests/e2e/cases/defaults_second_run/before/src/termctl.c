/* termctl.c - switches the terminal to raw mode and back. */
#include <stdio.h>
/* incwrap 03/07/1992  1:45pm.: unistd.h is served by io.h under MS-DOS */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
/* incwrap 03/07/1992  1:45pm.: strings.h is served by string.h under MS-DOS */
#ifdef __MSDOS__
#include <string.h>
#else
#include <strings.h>
#endif
                    	/* bzero */
/* incwrap 03/07/1992  1:45pm.: sys/time.h is served by time.h under MS-DOS */
#ifdef __MSDOS__
#include <time.h>
#else
#include <sys/time.h>
#endif

#ifdef HAVE_TERMIOS
#include <termios.h>
#endif

int main(void)
{
    char buffer[80];

    bzero(buffer, sizeof buffer);
    if (isatty(0))
        puts("a terminal");
    return 0;
}
