#include <unistd.h>
int FOO;
