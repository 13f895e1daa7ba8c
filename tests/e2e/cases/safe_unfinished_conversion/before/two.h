/*
 * Includes unistd.h, then defines one global int named h.
 */
#include <unistd.h>
int h;
