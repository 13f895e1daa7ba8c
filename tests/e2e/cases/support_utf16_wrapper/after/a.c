#include <unistd.h>
int x;
