#include <unistd.h>
/* upper */
