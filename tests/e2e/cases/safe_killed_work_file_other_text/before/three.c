/*
 * Includes unistd.h, then defines one global int named three.
 */
#include <unistd.h>
int three;
