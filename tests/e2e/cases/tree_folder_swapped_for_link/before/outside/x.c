#include <unistd.h>
/* outside */
