#include <stdio.h>
#include <unistd.h> /* posix */
int main(){}
