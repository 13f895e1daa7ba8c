/* foo.c */
#include <stdio.h>
#include <unistd.h>   /* for read */
#if X
#include <unistd.h>
#endif
# include "sys/types.h"
int foo;
