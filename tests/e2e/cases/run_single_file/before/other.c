#include <unistd.h>
int other;
