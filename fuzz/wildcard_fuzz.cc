// The wildcard matcher against a slow obvious matcher, and path split and
// merge. Input: a pattern and a name (or path), cut at the first NUL byte.
#include "host/path.h"
#include "host/wildcard.h"
#include "support.h"

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Every way of letting '*' take 0..n characters, by dynamic programming:
// matches[i][j] says whether pattern[i..] matches text[j..].
bool SlowGlob(const std::string& pattern, const std::string& text) {
  std::vector<std::vector<char>> matches(pattern.size() + 1, std::vector<char>(text.size() + 1, 0));
  matches[pattern.size()][text.size()] = 1;
  for (std::size_t i = pattern.size(); i-- > 0;) {
    for (std::size_t j = text.size() + 1; j-- > 0;) {
      if (pattern[i] == '*') {
        matches[i][j] = matches[i + 1][j] || (j < text.size() && matches[i][j + 1]);
      } else if (j < text.size() && (pattern[i] == '?' || Upper(pattern[i]) == Upper(text[j]))) {
        matches[i][j] = matches[i + 1][j + 1];
      }
    }
  }
  return matches[0][0];
}

// A pattern with a dot matches base and extension (after the last dot)
// separately; a name without a dot has an empty extension.
bool SlowMatch(const std::string& pattern, const std::string& name) {
  std::size_t pattern_dot = pattern.rfind('.');
  if (pattern_dot == std::string::npos) return SlowGlob(pattern, name);
  std::size_t name_dot = name.rfind('.');
  std::string name_base = name_dot == std::string::npos ? name : name.substr(0, name_dot);
  std::string name_ext = name_dot == std::string::npos ? "" : name.substr(name_dot + 1);
  return SlowGlob(pattern.substr(0, pattern_dot), name_base) && SlowGlob(pattern.substr(pattern_dot + 1), name_ext);
}

void CheckPath(const std::string& path) {
  host::PathParts parts = host::fnsplit(path);
  FUZZ_CHECK(parts.drive.empty() || (parts.drive.size() == 2 && parts.drive[1] == ':'), "drive is X:");
  FUZZ_CHECK(parts.name.find_first_of("\\/") == std::string::npos, "name holds no separator");
  FUZZ_CHECK(parts.ext.empty() || (parts.ext[0] == '.' && parts.ext.find_first_of(".\\/", 1) == std::string::npos),
             "extension is one dot and no separator");
  // "." and ".." as the last component stay in the directory part.
  bool dot_name = parts.name.empty() && parts.ext.empty() && !parts.dir.empty() && !host::IsSeparator(parts.dir.back());
  if (!dot_name) {
    FUZZ_CHECK(parts.dir.empty() || host::IsSeparator(parts.dir.back()), "dir ends with a separator");
  }
  if (!path.empty() && path[0] != ' ' && !dot_name) {
    FUZZ_CHECK(host::fnmerge(parts) == path, "merge gives back the split path");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t cut = text.find('\0');
  std::string pattern = cut == std::string::npos ? text : text.substr(0, cut);
  std::string name = cut == std::string::npos ? std::string() : text.substr(cut + 1);
  if (pattern.size() > 64 || name.size() > 256) return 0;  // the slow matcher is quadratic

  FUZZ_CHECK(host::MatchesWildcard(pattern, name) == SlowMatch(pattern, name), "matcher agrees with the slow one");
  std::string upper;
  for (char c : name) upper += Upper(c);
  FUZZ_CHECK(host::AsciiUpper(name) == upper, "upper-casing of ASCII letters only");
  FUZZ_CHECK(host::EqualsIgnoringCase(pattern, name) == (host::AsciiUpper(pattern) == upper), "case-blind equality");
  FUZZ_CHECK(!host::SearchOrderLess(name, name), "search order is irreflexive");
  FUZZ_CHECK(!(host::SearchOrderLess(pattern, name) && host::SearchOrderLess(name, pattern)), "search order is asymmetric");
  CheckPath(name);
  CheckPath(pattern);
  return 0;
}
