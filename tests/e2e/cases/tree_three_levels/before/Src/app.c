#include <sys/time.h>
#ifdef UNIX
