/* Defines the int one, then includes unistd.h after it. */
int one;
#include <unistd.h>
