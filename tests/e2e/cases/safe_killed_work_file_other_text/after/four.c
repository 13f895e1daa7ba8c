/*
 * Includes unistd.h, then defines one global int named four.
 */
#include <unistd.h>
int four;
