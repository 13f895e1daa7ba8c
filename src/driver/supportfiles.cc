/*
 * Reads the conversion table, then the wrapper text, and fails on the first that cannot be read or
 * is empty, naming that file.
 */
#include "driver/supportfiles.h"

#include <string>
#include <utility>

#include "common/report.h"

Result<SupportFiles> LoadSupportFiles(const CommandLine& line) {
  const host::PathParts& program = line.program.parts;
  // As found: later messages name the file where it was read.
  std::string conversionfile = line.conversionfile;
  std::string wrapperfile = line.wrapperfile;
  SupportFiles support;
  Result<ConversionTable> table = ReadConversionFile(conversionfile, program);
  // A table that fails stops the load before the wrapper text file is read.
  if (!table) return table.TakeFailure();
  support.table = std::move(*table);
  // Empty after reading: a table of only comment and blank lines gives no entries, as the tests
  // show.
  if (support.table.empty()) {
    return MakeFailure(conversionfile, "No changes requested in conversion differences file %s\n",
                       ShownName(conversionfile).c_str());
  }
  Result<WrapperText> wrapper = ReadWrapperFile(wrapperfile, program);
  if (!wrapper) return wrapper.TakeFailure();
  support.wrapper = std::move(*wrapper);
  // Replacing includes by nothing would delete them.
  if (support.wrapper.lines.empty()) {
    return MakeFailure(wrapperfile, "No wrapper text in wrapper text file %s\n", ShownName(wrapperfile).c_str());
  }
  return support;
}
