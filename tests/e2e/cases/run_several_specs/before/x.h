/* x.h */
#include <unistd.h>
