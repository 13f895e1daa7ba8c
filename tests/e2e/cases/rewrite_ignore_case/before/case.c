#include <UNISTD.H>
#include <Sys/Types.h> /* t */
/* whatever */
#IFDEF __msdos__
#INCLUDE <IO.H>
#ELSE
#include <Unistd.H>
#ENDIF
