/*
 * Includes unistd.h, then defines one global int named two.
 */
#include <unistd.h>
int two;
