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

namespace {

// Whether the file begins with the byte order mark of UTF-16, little-endian
// (FF FE) or big-endian (FE FF). Neither pair is text of a code page a
// support file could hold, nor a beginning of UTF-8.
bool IsUtf16(const host::TextStream& stream) {
  char mark[2];
  if (stream.ReadBytesAt(mark, sizeof mark, 0) != static_cast<long>(sizeof mark)) return false;
  std::string_view start(mark, sizeof mark);
  return start == "\xFF\xFE" || start == "\xFE\xFF";
}

}  // namespace

Result<std::unique_ptr<host::TextStream>> OpenSupportFile(std::string& name, const SupportFileMessages& messages,
                                                          const host::PathParts& program) {
  host::PathParts parts = host::fnsplit(name);
  if (parts.ext.empty()) {
    name += ".TXT";
    parts.ext = ".TXT";
  }
  std::unique_ptr<host::TextStream> stream = host::TextStream::OpenForReading(name);
  if (!stream && parts.drive.empty() && parts.dir.empty()) {
    name = host::fnmerge({program.drive, program.dir, parts.name, parts.ext});
    stream = host::TextStream::OpenForReading(name);
  }
  if (!stream) return MakeFailure(name, messages.cannot_open, ShownName(name).c_str());
  if (IsUtf16(*stream)) return MakeFailure(name, messages.utf16, ShownName(name).c_str());
  return stream;
}
