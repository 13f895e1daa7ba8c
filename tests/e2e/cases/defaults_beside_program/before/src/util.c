#include <stdio.h>
#include <sys/wait.h>
#include <varargs.h>
