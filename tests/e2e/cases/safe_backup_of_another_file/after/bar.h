/*
 * Includes unistd.h, then defines one global int, bar_h.
 */
#include <unistd.h>
int bar_h;
