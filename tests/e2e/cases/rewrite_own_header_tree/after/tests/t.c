#include "util.h"
#ifdef DOS
#include <compat.h>
#else
#include <util.h>
#endif
#include "sys/util.h"
#include "sub/own.h"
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
#ifdef DOS
#include <xdos.h>
#else
#include <x.h>
#endif
