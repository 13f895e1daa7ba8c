// Blanks and tabs, which the support files' entry lines and the input's
// directive lines allow between their words.
#pragma once

#include <cstddef>
#include <string_view>

// The first index at or after j whose character is neither blank nor tab.
// Inline: the pass over an input calls it for every line.
inline std::size_t SkipWhiteSpace(std::string_view line, std::size_t j) {
  if (j >= line.size()) return j;
  const char* at = line.data() + j;
  const char* end = line.data() + line.size();
  while (at != end && (*at == ' ' || *at == '\t')) ++at;
  return static_cast<std::size_t>(at - line.data());
}
