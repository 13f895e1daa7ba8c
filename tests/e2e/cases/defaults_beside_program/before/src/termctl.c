/* termctl.c - switches the terminal to raw mode and back. */
#include <stdio.h>
#include <unistd.h>
#include <strings.h>	/* bzero */
#include <sys/time.h>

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
