/*
 * Five unistd.h includes, each with blanks before its closing delimiter.
 */
#include <unistd.h >
#include "unistd.h "
#include <unistd.h 	>	/* tail */
#include "unistd.h	" // tail
#include <unistd.h  > x >
int a;
