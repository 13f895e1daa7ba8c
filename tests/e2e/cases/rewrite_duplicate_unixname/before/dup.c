#include <unistd.h>
/* */
#ifdef __MSDOS__
#include <unistd2.h>
#else
#include <unistd.h>
#endif
/* */
#ifdef __MSDOS__
#include <io.h>
#else
#include <unistd.h>
#endif
