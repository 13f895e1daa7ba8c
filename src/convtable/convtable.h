// The conversion differences file: UNIX header names and the DOS headers
// that serve them.
#pragma once

#include <string>
#include <vector>

#include "common/report.h"
#include "host/path.h"

struct Convert {
  std::string UnixName;
  std::string DOSName;
};

// The entries of the conversion differences file, in its order. Read once,
// then only looked at.
using ConversionTable = std::vector<Convert>;

// The table of the conversion differences file `filename`, found as
// OpenSupportFile finds it.
ConversionTable ReadConversionFile(const Reporter& report, std::string& filename, const host::PathParts& program);

// Parses one entry line of the file `filename`; ends the run when the line is
// not valid.
Convert ProcessChangesLine(const Reporter& report, const std::string& line, int line_number,
                           const std::string& filename);
