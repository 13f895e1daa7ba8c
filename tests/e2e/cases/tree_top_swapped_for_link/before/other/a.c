/*
 * Includes unistd.h, then defines one global int, other_a.
 */
#include <unistd.h>
int other_a;
