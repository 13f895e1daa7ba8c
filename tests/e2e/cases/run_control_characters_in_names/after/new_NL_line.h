/*
 * Includes unistd.h, then defines one global int, nl_h.
 */
#include <unistd.h>
int nl_h;
