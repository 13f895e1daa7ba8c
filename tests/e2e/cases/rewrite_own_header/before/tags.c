#include "util.h"
#include <util.h>
#include "unistd.h"
#include "dir.h"
#ifdef X
#include "util.h"	/* own */
#endif
