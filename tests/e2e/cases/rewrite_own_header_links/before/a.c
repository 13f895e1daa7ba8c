#include "UTIL.H"
#include "link.h"
#include "gone.h"
#include "util.h"
