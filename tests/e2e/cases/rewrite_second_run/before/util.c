/* Defines the int util, then includes unistd.h after it. */
int util;
#include <unistd.h>
