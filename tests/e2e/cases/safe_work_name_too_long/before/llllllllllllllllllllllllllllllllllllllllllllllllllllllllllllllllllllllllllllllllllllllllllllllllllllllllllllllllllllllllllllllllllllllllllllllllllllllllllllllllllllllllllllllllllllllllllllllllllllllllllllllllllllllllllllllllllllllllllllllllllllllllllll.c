/* a name that fits */
#include <unistd.h>
