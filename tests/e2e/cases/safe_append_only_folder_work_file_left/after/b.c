#include <stdio.h>
