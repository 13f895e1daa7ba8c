/*
 * Includes unistd.h, then defines one global int named shared.
 */
#include <unistd.h>
int shared;
