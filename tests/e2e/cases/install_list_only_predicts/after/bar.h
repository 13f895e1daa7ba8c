/* bar.h */
#include <unistd.h>
