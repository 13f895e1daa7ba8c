#include <unistd.h>
