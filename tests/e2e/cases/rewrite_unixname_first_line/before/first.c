/*
 * Includes unistd.h on its first line, then defines one int.
 */
#include <unistd.h>
int x;
#include <sys/types.h>
