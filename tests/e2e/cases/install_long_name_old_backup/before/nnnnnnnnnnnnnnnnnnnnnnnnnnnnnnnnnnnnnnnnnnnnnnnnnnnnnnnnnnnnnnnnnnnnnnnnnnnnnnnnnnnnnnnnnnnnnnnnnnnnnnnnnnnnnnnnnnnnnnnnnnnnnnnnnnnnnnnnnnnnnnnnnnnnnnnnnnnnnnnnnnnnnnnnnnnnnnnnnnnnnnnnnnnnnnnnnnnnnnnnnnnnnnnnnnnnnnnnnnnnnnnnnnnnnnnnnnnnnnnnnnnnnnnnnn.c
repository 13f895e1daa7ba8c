/*
 * Includes unistd.h, then defines one file-scope int named n.
 */
#include <unistd.h>
int n;
