/* bar.c */
#include <stdio.h>
#ifdef __MSDOS__ /* unistd.h */
#define WRAPPED_ON "12/24/1999  9:30am."
#include <io.h>
#else
#include <unistd.h>
#endif
                      /* for read */
#if X
#include <unistd.h>
#endif
#ifdef __MSDOS__ /* sys/types.h */
#define WRAPPED_ON "12/24/1999  9:30am."
#include <sys\types.h>
#else
#include <sys/types.h>
#endif
int bar;
int h;
