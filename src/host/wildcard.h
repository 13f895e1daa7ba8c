// DOS wildcard matching of one file name, without regard to letter case.
#pragma once

#include <string>
#include <vector>

namespace host {

// '?' matches exactly one character, '*' any run. A pattern with a dot
// matches the part of the name before its last dot and the part after it
// separately, so *.* also matches a name without a dot.
bool MatchesWildcard(const std::string& pattern, const std::string& name);
// The same over characters, for a host whose names are text: '?' then
// stands for one character, whatever its length in bytes.
bool MatchesWildcard(const std::u32string& pattern, const std::u32string& name);

bool HasWildcard(const std::string& pattern);

// A name without wildcards names one file, as an open would find it: of the
// names matching it, the exact spelling, else the first in byte order.
void KeepOneSpelling(std::vector<std::string>& matches, const std::string& name);

// The order in which the directory search yields names: by the upper-cased
// name, ties by the name as spelled.
bool SearchOrderLess(const std::string& a, const std::string& b);

// ASCII letters only; every other byte compares as itself.
std::string AsciiUpper(std::string text);
bool EqualsIgnoringCase(const std::string& a, const std::string& b);

}  // namespace host
