#include <unistd.h>
/* ä */
