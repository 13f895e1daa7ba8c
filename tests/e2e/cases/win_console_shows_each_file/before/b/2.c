/*
 * Includes unistd.h, then defines one global int named b.
 */
#include <unistd.h>
int b;
