/* foo.c */
#include <unistd.h>
