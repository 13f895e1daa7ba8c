/*
 * Includes unistd.h, then defines one global int named foo.
 */
#include <unistd.h>
int foo;
