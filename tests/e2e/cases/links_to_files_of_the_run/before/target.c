/*
 * Includes unistd.h and then defines a single file-scope int t.
 */
#include <unistd.h>
int t;
