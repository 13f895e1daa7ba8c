/*
 * Includes unistd.h, sys/types.h only under HAVE_TYPES, and a main returning 0.
 */
#include <unistd.h>
#ifdef HAVE_TYPES
#include <sys/types.h>
#endif
int main(void) { return 0; }
