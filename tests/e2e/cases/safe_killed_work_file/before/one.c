/*
 * Includes stdio.h and unistd.h, then defines one global int.
 */
#include <stdio.h>
#include <unistd.h>
int one;
