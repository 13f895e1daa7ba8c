#include <unistd.h>
/* h */
