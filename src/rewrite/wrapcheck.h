// Recognising an include that an earlier run already wrapped.
#pragma once

#include <string>

// 1 when the input lines right above the include line are the wrapper lines
// above the $UNIXNAME line, filled in for the matched entry.
int IsWrappedAlready();

// Drops blanks, tabs and /* */ comments, in place.
void Condense(std::string& line);
