#include "convtable/convtable.h"

#include "common/report.h"
#include "host/path.h"

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Passes over white space from j and returns the run of other characters
// after it, or the empty text when nothing but white space is left.
std::string ReadWord(const std::string& line, std::size_t j) {
  while (j < line.size() && IsWhiteSpace(line[j])) ++j;
  std::size_t end = j;
  while (end < line.size() && !IsWhiteSpace(line[end])) ++end;
  return line.substr(j, end - j);
}

}  // namespace

bool IsSkippedLine(const std::string& line) { return line[0] == '!' || line[0] == '\n'; }

bool GetSupportLine(host::TextStream& stream, std::string& line, int& line_number) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  for (;;) {
    if (!stream.GetWholeLine(line)) return false;
    ++line_number;
    if (line_number != 1 || line.compare(0, kByteOrderMark.size(), kByteOrderMark) != 0) return true;
    line.erase(0, kByteOrderMark.size());
    // A file of the mark alone holds no line.
    if (!line.empty()) return true;
  }
}

std::unique_ptr<host::TextStream> OpenSupportFile(const Reporter& report, std::string& name, const char* message,
                                                 const host::PathParts& program) {
  host::PathParts parts = host::fnsplit(name);
  if (parts.ext.empty()) {
    name += ".TXT";
    parts.ext = ".TXT";
  }
  std::unique_ptr<host::TextStream> stream = host::TextStream::OpenForReading(name);
  if (stream) return stream;
  if (parts.drive.empty() && parts.dir.empty()) {
    name = host::fnmerge({program.drive, program.dir, parts.name, parts.ext});
    stream = host::TextStream::OpenForReading(name);
    if (stream) return stream;
  }
  report.Perr(message, ShownName(name).c_str());
}

Convert ProcessChangesLine(const Reporter& report, const std::string& line, int line_number,
                           const std::string& filename) {
  Convert entry;
  std::size_t j = SkipWhiteSpace(line, 0);
  entry.UnixName = ReadWord(line, j);
  j = SkipWhiteSpace(line, j + entry.UnixName.size());
  bool valid = j < line.size();
  char separator = valid ? line[j] : '\0';
  if (valid) {
    j = SkipWhiteSpace(line, j + 1);
    entry.DOSName = ReadWord(line, j);
    j = SkipWhiteSpace(line, j + entry.DOSName.size());
    // At most one character may follow: the newline, or on a last line
    // without one, a single stray character.
    valid = separator == ':' && line.size() <= j + 1;
  }
  if (!valid) report.Perr("Line %d invalid in file %s\n", line_number, ShownName(filename).c_str());
  return entry;
}

ConversionTable ReadConversionFile(const Reporter& report, std::string& filename, const host::PathParts& program) {
  std::unique_ptr<host::TextStream> stream =
      OpenSupportFile(report, filename, "Cannot open conversion differences file %s\n", program);
  ConversionTable table;
  int line_number = 0;
  std::string line;
  while (GetSupportLine(*stream, line, line_number)) {
    if (IsSkippedLine(line)) continue;
    table.push_back(ProcessChangesLine(report, line, line_number, filename));
  }
  if (stream->ReadFailed()) report.Perr("Cannot read conversion differences file %s\n", ShownName(filename).c_str());
  stream->Close();
  return table;
}
