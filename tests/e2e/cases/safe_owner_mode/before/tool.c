/*
 * Includes unistd.h and defines a main that returns 0.
 */
#include <unistd.h>
int main(void) { return 0; }
