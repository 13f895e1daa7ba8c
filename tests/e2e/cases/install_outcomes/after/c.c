/*
 * Includes sys/types.h, then defines a single file-scope int c.
 */
#include <sys/types.h>
int c;
