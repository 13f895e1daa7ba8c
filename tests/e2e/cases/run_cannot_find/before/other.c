#include <unistd.h>
int o;
