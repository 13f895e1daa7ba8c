#include <unistd.h>
/* tree/sub */
