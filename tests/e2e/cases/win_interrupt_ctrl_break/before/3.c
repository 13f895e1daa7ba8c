/*
 * Includes unistd.h, then defines one global int named c.
 */
#include <unistd.h>
int c;
