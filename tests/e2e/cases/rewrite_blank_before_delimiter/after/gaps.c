#ifdef DOS
#include <io.h>
#else
#include <unistd.h>
#endif
#ifdef DOS
#include <io.h>
#else
#include <unistd.h>
#endif
#ifdef DOS
#include <io.h>
#else
#include <unistd.h>
#endif
                     	/* tail */
#ifdef DOS
#include <io.h>
#else
#include <unistd.h>
#endif
                     // tail
#ifdef DOS
#include <io.h>
#else
#include <unistd.h>
#endif
                      x >
int a;
