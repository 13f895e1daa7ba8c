/*
 * Includes unistd.h and sys/stat.h, then defines one global int.
 */
#include <unistd.h>
#include <sys/stat.h>
int x;
