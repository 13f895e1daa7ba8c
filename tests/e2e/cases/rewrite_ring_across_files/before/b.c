/*
 * Includes unistd.h, then has a lone #endif, then defines int b.
 */
#include <unistd.h>
#endif
int b;
