/* The old way:
#include <unistd.h>
#if SLOW
 */
#ifdef DOS
#include <io.h>
#else
#include <unistd.h>
#endif
char *s = "/*";
#ifdef DOS
#include <dirent.h>
#else
#include <dir.h>
#endif
char c = '"'; /* a quote */
#ifdef DOS
#include <io.h>
#else
#include <unistd.h>
#endif
int a; // a line comment that goes on \
#include <dir.h>
/\
* spliced
#include <dir.h>
*\
/
#ifdef DOS
#include <io.h>
#else
#include <unistd.h>
#endif
#endif
int x; xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx/* cut between the pieces of a long line
#include <unistd.h>
*/
/* left open at the end of the file
