/* foo.h */
#include <unistd.h>
