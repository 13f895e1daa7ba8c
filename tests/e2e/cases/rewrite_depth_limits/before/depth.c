#ifdef A
#include <unistd.h>
#ifndef B
#include <unistd.h>
#IF C
#include <unistd.h>
#ENDIF
#endif
#else
#  if D
#elif E
#include <sys/types.h>
#endif
#endif
#include <unistd.h>
