/*
 * Includes unistd.h, then defines one global int named z.
 */
#include <unistd.h>
int z;
