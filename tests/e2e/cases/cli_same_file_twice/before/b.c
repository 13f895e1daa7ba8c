/* Defines a file-scope int ahead of the dir.h include below. */
int b;
#include <dir.h>
