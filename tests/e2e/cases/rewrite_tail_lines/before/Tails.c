#include <unistd.h>
int a;
#include <unistd.h> /* posix */
#include <unistd.h>  	 
#include <unistd.h >
   #  include "sys/types.h"	// types
#include<unistd.h>/*x*/#define Y
#include <stdlib.h> /* not listed */
#include <unistd.h> /* last, no newline */