/* x.c */
#include <unistd.h>
