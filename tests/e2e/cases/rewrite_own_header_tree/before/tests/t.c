#include "util.h"
#include <util.h>
#include "sys/util.h"
#include "sub/own.h"
#include "unistd.h"
#include "dir.h"
#include "x.h"
