/*
 * Includes unistd.h, then defines one global int named plain.
 */
#include <unistd.h>
int plain;
