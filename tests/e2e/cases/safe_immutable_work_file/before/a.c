/* a.c */
#include <unistd.h>
