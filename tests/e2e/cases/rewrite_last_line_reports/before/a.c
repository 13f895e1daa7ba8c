/* Defines an int; the unistd.h include is the file's last line. */
int a;
#include <unistd.h>
