#include <unistd.h>
int e;
