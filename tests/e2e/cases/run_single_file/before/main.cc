#include <unistd.h>
int cc;
