/*
 * Includes unistd.h, then defines one global int named name.
 */
#include <unistd.h>
int name;
