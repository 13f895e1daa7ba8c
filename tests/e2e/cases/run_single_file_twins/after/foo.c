int lower;
#include <unistd.h>
