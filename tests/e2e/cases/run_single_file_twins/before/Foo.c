#include <unistd.h>
int Upper;
