#include "common/supportfile.h"

#include <string_view>

#include "common/report.h"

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

Result<std::unique_ptr<host::TextStream>> OpenSupportFile(std::string& name, const char* message,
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
  return MakeFailure(name, message, ShownName(name).c_str());
}
