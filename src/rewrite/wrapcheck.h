// Recognising an include that an earlier run already wrapped.
#pragma once

#include <optional>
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

// The DOS header that an earlier run's wrap right above the include names,
// where it is another than `entry`'s: the input lines right above the
// include are the lines of `wrapper` above its $UNIXNAME line filled in for
// `entry`'s UNIX header and some other DOS header (the date and time as
// IsWrappedAlready holds them), as the wrap shapes compare. Nothing where
// they are not, or name `entry`'s own (with -i, in any letter case).
std::optional<std::string> WrappedForAnotherDosName(const Convert& entry, const WrapperText& wrapper,
                                                    const HistoryRing& ring, const Options& options);

// Drops blanks, tabs and /* */ comments, in place.
void Condense(std::string& line);

// The next byte that Condense keeps of `line` from `at` on, `at` moved past
// it; -1 where none is left.
int NextKept(std::string_view line, std::size_t& at);

// Whether the two lines are the same once condensed, compared without
// making either.
bool CondensedEqual(std::string_view a, std::string_view b);
