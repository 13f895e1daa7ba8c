#ifdef A
/* unistd.h: see io.h (01/02/1980) */
#include <io.h>
#include <unistd.h>
#if B
#include <sys/types.h>
#include <stdlib.h>
#endif
#endif
/* unistd.h: see io.h (03/07/1992) */
#include <io.h>
#include <unistd.h>
/* unistd.h: see io.h (01/02/1980) */
#include <io.h>
#include <unistd.h>
/* sys/types.h: see sys\types.h (03/07/1992) */
#include <sys\types.h>
#include <sys/types.h>
int x;
  /* anything */
  #  include <io.h>   /* dos */
#include <unistd.h>