ab
#include <unistd.h>
xy


midend