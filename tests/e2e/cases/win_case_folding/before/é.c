#include <unistd.h>
/* é */
