// The conversion differences file: UNIX header names and the DOS headers
// that serve them. Also the lookup both support files share.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/report.h"
#include "host/textstream.h"
#include "host/path.h"

struct Convert {
  std::string UnixName;
  std::string DOSName;
};

// The entries of the conversion differences file, in its order. Read once,
// then only looked at.
using ConversionTable = std::vector<Convert>;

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

// Reads the next line of a support file, whole, counting it in
// `line_number`. A UTF-8 byte order mark at the start of the file, which
// Notepad writes, is no part of the text: it is dropped from the first line.
// False at the end of the file or after a read error.
bool GetSupportLine(host::TextStream& stream, std::string& line, int& line_number);

// Opens a support file: ".TXT" is added to a name without an extension; a
// bare name missing here is looked for beside the program (the drive and
// directory of `program`). `name` is left holding the name last tried. Ends
// the run with `message` through `report` when nothing opens.
std::unique_ptr<host::TextStream> OpenSupportFile(const Reporter& report, std::string& name, const char* message,
                                                 const host::PathParts& program);

// The table of the conversion differences file `filename`, found as
// OpenSupportFile finds it.
ConversionTable ReadConversionFile(const Reporter& report, std::string& filename, const host::PathParts& program);

// Parses one entry line of the file `filename`; ends the run when the line is
// not valid.
Convert ProcessChangesLine(const Reporter& report, const std::string& line, int line_number,
                           const std::string& filename);
