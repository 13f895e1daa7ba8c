/*
 * Includes unistd.h, then defines one global int, other_x.
 */
#include <unistd.h>
int other_x;
