// The replacement of one include line by the filled-in wrapper text.
#include "rewrite/infile.h"

#include "common/console.h"
#include "common/report.h"
#include "convtable/convtable.h"
#include "host/console.h"
#include "host/fileops.h"
#include "host/textstream.h"
#include "host/path.h"
#include "rewrite/wrapcheck.h"
#include "wrapper/wrapperfile.h"

namespace {

}  // namespace

// The first entry whose UnixName equals the header, or nullptr.
const Convert* FilePass::FindConversion(const std::string& header) const {
  for (const Convert& entry : table_) {
    std::string unixname = options_.IgnoreCase ? UpperCase(entry.UnixName) : entry.UnixName;
    if (unixname == header) return &entry;
  }
  return nullptr;
}

namespace {

// The include line goes to the console whole, every byte of it.
void PrintReportLine(long line_number, std::string_view line, const char* after) {
  TheConsole().Print("\t* %ld : ", line_number);
  TheConsole().Write(line.data(), line.size());
  TheConsole().Print("%s", after);
}

}  // namespace

// A quoted include of a file beside the including file is the project's own
// header, even where a system header of that name is listed: the wrap would
// send the UNIX build to the system's. Only a plain name counts, found as
// this folder compares names; a link counts when it leads to a regular file.
bool FilePass::NamesFileInOwnFolder(const std::string& name) const {
  if (name.empty() || name.find_first_of("\\/:") != std::string::npos) return false;
  host::PathParts input = host::fnsplit(inputfile);
  std::string path = input.drive + input.dir + name;
  host::EntryKind kind = host::ExactEntryKind(path);
  if (kind == host::EntryKind::kRegular) return true;
  return kind == host::EntryKind::kSymbolicLink && host::TextStream::OpenForReading(path) != nullptr;
}

void FilePass::ReplaceHeader(std::string& header, std::string_view line, long line_number, std::size_t offset,
                             bool quoted) {
  std::string written = quoted ? header : std::string();
  if (options_.IgnoreCase) header = UpperCase(header);
  const Convert* entry = FindConversion(header);
  if (entry == nullptr) {
    WriteOutputLine(line);
    return;
  }
  if (quoted && NamesFileInOwnFolder(written)) {
    Pwarn("Line %ld: \"%s\" names a file in this folder: left unchanged\n", line_number, written.c_str());
    WriteOutputLine(line);
    return;
  }
  // Asked whatever the depth and the options: only the installation uses it.
  bool wrapped = IsWrappedAlready(*entry, wrapper_, ring, options_) != 0;
  if (wrapped) result.holdswrap = true;
  if (ifcount > options_.Depth) {
    if (ifcount == 1) {
      Pwarn("Line %ld: already within conditional statement\n", line_number);
    } else {
      Pwarn("Line %ld: already within %ld nested conditional statements\n", line_number, ifcount);
    }
    WriteOutputLine(line);
    return;
  }
  if (!options_.NoWrapCheck && wrapped) {
    Pwarn("Line %ld appears to have been wrapped previously\n", line_number);
    WriteOutputLine(line);
    PrintReportLine(line_number, line, "");
    return;
  }
  OpenWorkFile(line_number);
  WriteWrapperText(*entry);
  PrintReportLine(line_number, line, "\n");
  GrabRemainingComments(line, offset);
  ++result.changesmade;
}

void FilePass::WriteWrapperText(const Convert& entry) {
  for (const std::string& line : wrapper_.ExpandedFor(entry)) WriteOutputLine(line);
}

void FilePass::GrabRemainingComments(std::string_view line, std::size_t offset) {
  if (offset > line.size()) return;
  std::size_t first = SkipWhiteSpace(line, offset);
  if (first >= line.size() || line[first] == '\n') return;
  std::string tail(offset, ' ');
  tail += line.substr(offset);
  WriteOutputLine(tail);
}
