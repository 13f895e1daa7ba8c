// The conversion differences file: UNIX header names and the DOS headers
// that serve them.
#pragma once

#include <string>
#include <vector>

#include "common/failure.h"
#include "host/path.h"

struct Convert {
  std::string UnixName;
  std::string DOSName;
};

// The entries of the conversion differences file, in its order. Read once,
// then only looked at.
using ConversionTable = std::vector<Convert>;

// The table of the conversion differences file `filename`, found as
// OpenSupportFile finds it; or why it could not be read: the file does not
// open, a line is not valid, a read fails.
Result<ConversionTable> ReadConversionFile(std::string& filename, const host::PathParts& program);

// Parses one entry line of the file `filename`; a line that is not valid is
// a failure naming the line and the file.
Result<Convert> ProcessChangesLine(const std::string& line, int line_number, const std::string& filename);
