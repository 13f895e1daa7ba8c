int a;
/* unistd.h: see io.h (03/07/1992) */
#include <io.h>
#include <unistd.h>
