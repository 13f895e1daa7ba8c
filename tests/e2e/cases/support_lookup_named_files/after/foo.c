#include <stdio.h>
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
                    /* posix */
int main(void) { return 0; }
