/*
 * Includes unistd.h, then defines one global int named a.
 */
#include <unistd.h>
int a;
