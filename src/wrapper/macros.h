// The wrapper macros $DATE, $TIME, $UNIXNAME and $MSDOSNAME, and their
// substitution in place.
#pragma once

#include <array>
#include <string>

extern const std::array<const char*, 4> macros;

// The macro number whose name is the whole run of letters and digits at i,
// or -1.
int CompareMacro(const std::string& line, std::size_t i);

// Replaces the reference whose name starts at i (the '$' is at i - 1) with
// the text of translates entry c.
void ReplaceMacro(std::string& line, std::size_t i, int c);

// Load mode (flag 0) fills in $DATE and $TIME and records in UnixNameLine the
// line_number of a line holding $UNIXNAME; full mode fills in all four.
void ReplaceWrapperMacros(std::string& line, int flag, int line_number);
