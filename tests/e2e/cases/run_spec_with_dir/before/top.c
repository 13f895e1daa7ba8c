#include <unistd.h>
int top;
