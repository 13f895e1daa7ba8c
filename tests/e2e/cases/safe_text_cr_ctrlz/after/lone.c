ab
#ifdef __MSDOS__ /*  */
#include <io.h>
#else 
#include <unistd.h>
#endif
xy


midend