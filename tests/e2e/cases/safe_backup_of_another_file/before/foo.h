/*
 * Includes unistd.h, then defines one global int, foo_h.
 */
#include <unistd.h>
int foo_h;
