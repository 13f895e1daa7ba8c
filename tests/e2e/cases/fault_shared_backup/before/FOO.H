#include <sys/types.h>
int h;
