// The wrapper macros $DATE, $TIME, $UNIXNAME and $MSDOSNAME, and their
// substitution in place.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

extern const std::array<const char*, 4> macros;

// The macro number whose name is the whole run of letters and digits at i,
// or -1.
int CompareMacro(const std::string& line, std::size_t i);

// The texts the macros stand for, in the order of `macros`.
using MacroValues = std::array<std::string_view, 4>;

// Replaces the reference to macro c whose name starts at i (the '$' is at
// i - 1) with `text`.
void ReplaceMacro(std::string& line, std::size_t i, int c, std::string_view text);

enum class MacroPass {
  kLoad,  // $DATE and $TIME, as the wrapper file is read
  kFull,  // all four, as the text is written for a table entry
};

// One reference filled in: its macro, and where its text stands in the line
// as filled in.
struct MacroFill {
  int macro = -1;
  std::size_t at = 0;
  std::size_t length = 0;
};

// Fills in the macros of `pass` with `values` (at load the names are not
// looked at). True when the load pass found a reference to $UNIXNAME.
// `fills`, where given, gets each reference filled in, in line order.
bool ReplaceWrapperMacros(std::string& line, MacroPass pass, const MacroValues& values,
                          std::vector<MacroFill>* fills = nullptr);
