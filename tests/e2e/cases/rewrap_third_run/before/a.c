/*
 * Includes unistd.h and sys/time.h, then defines one int x.
 */
#include <unistd.h>
#include <sys/time.h>
int x;
