#include <unistd.h>
/* c */
