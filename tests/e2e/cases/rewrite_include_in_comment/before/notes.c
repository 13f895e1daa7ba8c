/* The old way:
#include <unistd.h>
#if SLOW
 */
#include <unistd.h>
char *s = "/*";
#include <dir.h>
char c = '"'; /* a quote */
#include <unistd.h>
int a; // a line comment that goes on \
#include <dir.h>
/\
* spliced
#include <dir.h>
*\
/
#include "unistd.h"
#endif
int x; xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx/* cut between the pieces of a long line
#include <unistd.h>
*/
/* left open at the end of the file
