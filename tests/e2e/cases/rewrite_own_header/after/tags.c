#include "util.h"
#ifdef DOS
#include <compat.h>
#else
#include <util.h>
#endif
#ifdef DOS
#include <io.h>
#else
#include <unistd.h>
#endif
#ifdef DOS
#include <dirent.h>
#else
#include <dir.h>
#endif
#ifdef X
#include "util.h"	/* own */
#endif
