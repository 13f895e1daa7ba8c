// The directive test of a line: the pass's only look at what a line says.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "common/whitespace.h"

namespace directive {

// `at` is at most text.size(). The word's length is known here, so the
// comparison needs no library call: it is made for every directive line.
template <std::size_t N>
bool StartsWith(std::string_view text, std::size_t at, const char (&word)[N]) {
  return text.size() - at >= N - 1 && std::memcmp(text.data() + at, word, N - 1) == 0;
}

}  // namespace directive

// Where an include line's word "include" starts, else npos, after counting
// an #if or #endif line in `ifcount`. A directive that starts inside a
// comment (`commented`) is no directive: an include there is left as it is,
// an #if or #endif there is not counted. Only the line's first bytes are
// looked at. Inline: the pass asks it of every line with a '#'.
inline std::size_t IncludeWordOrCount(std::string_view line, bool commented, long& ifcount) {
  // Most lines start with something else than a directive or blanks.
  bool may_be_directive = !line.empty() && (line[0] == '#' || line[0] == ' ' || line[0] == '\t');
  if (!may_be_directive) return std::string_view::npos;
  // Most directives stand as "#word": no blanks to pass over.
  std::size_t p = line[0] == '#' ? 0 : SkipWhiteSpace(line, 0);
  if (p >= line.size() || line[p] != '#') return std::string_view::npos;
  bool blank_after = p + 1 < line.size() && (line[p + 1] == ' ' || line[p + 1] == '\t');
  p = blank_after ? SkipWhiteSpace(line, p + 1) : p + 1;
  // Told apart by the first letter, so that most directives, neither
  // include nor conditional, cost one test.
  char first = p < line.size() ? line[p] : '\0';
  if (first == 'i') {
    if (directive::StartsWith(line, p, "include")) return p;
    if (!commented && directive::StartsWith(line, p, "if")) ++ifcount;
  } else if (first == 'e') {
    if (!commented && directive::StartsWith(line, p, "endif")) --ifcount;
  }
  return std::string_view::npos;
}
