// The wrapper text reader and the macro substitution on arbitrary bytes.
//
// Input: the wrapper text file, the UNIX name and the DOS name, cut at the
// first two 0xFF bytes. Each wrapper line, filled in for writing, must equal
// what an obvious substitution written here makes of the file's line.
#include "common/report.h"
#include "host/textstream.h"
#include "support.h"
#include "wrapper/macros.h"
#include "wrapper/wrapperfile.h"

namespace {

bool IsLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// A reference is '$' and a whole run of letters and digits naming a macro;
// any other '$' passes over the character after it. Inserted text is not
// scanned again. Load mode fills in only the date and time.
std::string Substitute(const std::string& line, const std::vector<std::string>& values, bool load) {
  static const char* const names[] = {"DATE", "TIME", "UNIXNAME", "MSDOSNAME"};
  std::string out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] != '$') {
      out += line[i++];
      continue;
    }
    std::size_t end = i + 1;
    while (end < line.size() && IsLetterOrDigit(line[end])) ++end;
    std::string name = line.substr(i + 1, end - i - 1);
    int macro = -1;
    for (int c = 0; c < 4; ++c) {
      if (name == names[c]) macro = c;
    }
    if (macro >= 0 && (!load || macro < 2)) {
      out += values[static_cast<std::size_t>(macro)];
      i = end;
    } else {
      out += line.substr(i, 2);
      i += 2;
    }
  }
  return out;
}

// The file's lines as the reader stores them: whole lines, a UTF-8 byte
// order mark at the start of the file dropped, comment and empty lines left
// out.
std::vector<std::string> StoredLines() {
  std::vector<std::string> lines;
  auto stream = host::TextStream::OpenForReading(fuzz::Path("WRAPPER.TXT"));
  std::string line;
  bool first = true;
  while (stream->GetWholeLine(line)) {
    if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    first = false;
    if (!line.empty() && line[0] != '!' && line[0] != '\n') lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ClearScratch();
  std::vector<std::string> parts = fuzz::Split(data, size, '\xFF', 2);
  fuzz::WriteFile(fuzz::Path("WRAPPER.TXT"), parts[0]);
  HostConsole console;
  Reporter report(console);
  const host::PathParts program = fuzz::StartRun(report);
  std::string wrapperfile = fuzz::Path("WRAPPER");
  Result<WrapperText> read = ReadWrapperFile(wrapperfile, program);
  if (!read) {
    FUZZ_CHECK(!read.failure().message.empty(), "a failure says what failed");
    return 0;
  }
  const WrapperText& wrapper = *read;
  int lines = static_cast<int>(wrapper.lines.size());
  FUZZ_CHECK(wrapper.UnixNameLine >= -1 && wrapper.UnixNameLine < lines, "the $UNIXNAME line is a stored line");
  if (wrapper.UnixNameLine >= 0) {
    FUZZ_CHECK(wrapper.lines[static_cast<std::size_t>(wrapper.UnixNameLine)].find("$UNIXNAME") != std::string::npos,
               "the $UNIXNAME line holds the macro");
  }

  std::vector<std::string> file_lines = StoredLines();
  FUZZ_CHECK(file_lines.size() == wrapper.lines.size(), "every line but comments and empty ones is kept");
  Convert entry{parts[1], parts[2]};
  std::vector<std::string> values = {wrapper.currentdate, wrapper.currenttime, entry.UnixName, entry.DOSName};
  for (std::size_t i = 0; i < file_lines.size(); ++i) {
    std::string loaded = Substitute(file_lines[i], values, true);
    FUZZ_CHECK(wrapper.lines[i] == loaded, "date and time filled in at load");
    std::string written = wrapper.ExpandWrapperLine(i, entry);
    FUZZ_CHECK(written == Substitute(loaded, values, false), "every macro filled in for writing");
  }
  return 0;
}
