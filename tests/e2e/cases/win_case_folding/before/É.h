#include <unistd.h>
/* É */
