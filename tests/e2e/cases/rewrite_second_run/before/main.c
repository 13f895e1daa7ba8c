#include <stdio.h>
#include <unistd.h>   /* read, write */
#include <sys/types.h>

int main(void) { return 0; }
