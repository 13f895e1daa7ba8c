// Recognising an include that an earlier run already wrapped.
#pragma once

#include <string>

#include "common/runstate.h"
#include "rewrite/history.h"

// 1 when the input lines right above the include line, the newest of `ring`,
// are the wrapper lines above the $UNIXNAME line, filled in for `entry`, the
// one the line matched.
int IsWrappedAlready(const Convert& entry, const HistoryRing& ring);

// Drops blanks, tabs and /* */ comments, in place.
void Condense(std::string& line);
