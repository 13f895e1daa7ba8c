#include <unistd.h>
int d;
