#include <stdio.h>
#include <unistd.h> /* posix */
int main(void) { return 0; }
