/*
 * Includes unistd.h, then defines one global int named bar.
 */
#include <unistd.h>
int bar;
