#include <strings.h>
