#include <unistd.h>
/* lower */
