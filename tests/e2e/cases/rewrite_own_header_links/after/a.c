#ifdef DOS
#include <compat.h>
#else
#include <util.h>
#endif
#include "link.h"
#ifdef DOS
#include <compat.h>
#else
#include <gone.h>
#endif
#include "util.h"
