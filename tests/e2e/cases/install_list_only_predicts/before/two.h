/* two.h */
#include <unistd.h>
