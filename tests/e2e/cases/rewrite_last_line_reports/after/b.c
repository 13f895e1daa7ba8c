/* */
#include <sys\types.h>
#include <sys/types.h>