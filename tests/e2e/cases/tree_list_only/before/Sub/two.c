#include <strings.h>
#include <sys/time.h>
