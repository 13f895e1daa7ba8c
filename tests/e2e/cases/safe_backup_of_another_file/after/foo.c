/*
 * Includes unistd.h, then defines one global int, foo_c.
 */
#include <unistd.h>
int foo_c;
