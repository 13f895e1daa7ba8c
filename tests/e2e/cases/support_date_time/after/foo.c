#include <stdio.h>
/* 12/31/1992 11:59pm.: unistd.h -> io.h ($Date $DATEX $$TIME) */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif                    /* posix */
int main(void) { return 0; }
