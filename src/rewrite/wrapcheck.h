// Recognising an include that an earlier run already wrapped.
#pragma once

#include <string>
#include <string_view>

#include "common/options.h"
#include "convtable/convtable.h"
#include "rewrite/history.h"
#include "wrapper/wrapperfile.h"

// 1 when the input lines right above the include line, the newest of `ring`,
// are the lines of `wrapper` above its $UNIXNAME line, filled in for `entry`,
// the one the line matched; with -i, whatever the letter case.
int IsWrappedAlready(const Convert& entry, const WrapperText& wrapper, const HistoryRing& ring,
                     const Options& options);

// Drops blanks, tabs and /* */ comments, in place.
void Condense(std::string& line);

// The next byte that Condense keeps of `line` from `at` on, `at` moved past
// it; -1 where none is left.
int NextKept(std::string_view line, std::size_t& at);

// Whether the two lines are the same once condensed, compared without
// making either.
bool CondensedEqual(std::string_view a, std::string_view b);
