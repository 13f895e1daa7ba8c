// The conversion differences file: UNIX header names and the DOS headers
// that serve them. Also the lookup both support files share.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "dos/textstream.h"

// The first index at or after j whose character is neither blank nor tab.
// Inline: the pass over an input calls it for every line.
inline std::size_t SkipWhiteSpace(std::string_view line, std::size_t j) {
  if (j >= line.size()) return j;
  const char* at = line.data() + j;
  const char* end = line.data() + line.size();
  while (at != end && (*at == ' ' || *at == '\t')) ++at;
  return static_cast<std::size_t>(at - line.data());
}

// Both support files skip comment lines ('!' first) and empty lines.
bool IsSkippedLine(const std::string& line);

// Opens a support file: ".TXT" is added to a name without an extension; a
// bare name missing here is looked for beside the program. `name` is left
// holding the name last tried. Ends the run with `message` when nothing opens.
std::unique_ptr<dos::TextStream> OpenSupportFile(std::string& name, const char* message);

// Fills `convert`; returns the number of entries.
int ReadConversionFile(std::string& filename);

// Parses one entry line into entry i of `convert`; ends the run when the line
// is not valid.
void ProcessChangesLine(const std::string& line, int i, int line_number);
