#include <unistd.h>
int one;
