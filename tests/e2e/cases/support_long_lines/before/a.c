/*
 * Includes unistd.h and sys/x.h, then defines one global int.
 */
#include <unistd.h>
#include <sys/x.h>
int a;
