// The replacement of one include line by the filled-in wrapper text.
#include "rewrite/infile.h"

#include "common/console.h"
#include "common/report.h"
#include "convtable/convtable.h"
#include "host/fileops.h"
#include "host/textstream.h"
#include "host/path.h"
#include "rewrite/wrapcheck.h"
#include "wrapper/wrapperfile.h"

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
void PrintReportLine(Console& console, long line_number, std::string_view line, const char* after) {
  console.Print("\t* %ld : ", line_number);
  console.Write(line.data(), line.size());
  console.Print("%s", after);
}

// Whether the header name, as written, names a regular file taken relative
// to `folder` (a drive and directory, or ""), found as that folder compares
// names; a link counts when it leads to a regular file. A name that is a
// path of its own (from the root, or with a drive) is relative to no folder.
bool NamesFileIn(const std::string& folder, const std::string& name) {
  if (name.empty() || host::IsSeparator(name[0]) || name.find(':') != std::string::npos) return false;
  std::string path = folder + name;
  host::EntryKind kind = host::ExactEntryKind(path);
  if (kind == host::EntryKind::kRegular) return true;
  return kind == host::EntryKind::kSymbolicLink && host::TextStream::OpenForReading(path) != nullptr;
}

}  // namespace

// A quoted include of a file beside the including file is the project's own
// header, even where a system header of that name is listed: the wrap would
// send the UNIX build to the system's.
bool FilePass::NamesFileInOwnFolder(const std::string& name) const {
  host::PathParts input = host::fnsplit(inputfile);
  return NamesFileIn(input.drive + input.dir, name);
}

// The same for the other folders of the tree, where the build finds headers
// through its include path: the first, in the order of the search, that
// holds the file.
const VisitedFolder* FilePass::VisitedFolderWithFile(const std::string& name) const {
  if (folders_ == nullptr) return nullptr;
  for (const VisitedFolder& folder : *folders_) {
    if (NamesFileIn(folder.path, name)) return &folder;
  }
  return nullptr;
}

void FilePass::ReplaceHeader(std::string& header, std::string_view line, long line_number, std::size_t offset,
                             bool quoted, bool commented) {
  std::string written = quoted ? header : std::string();
  if (options_.IgnoreCase) header = UpperCase(header);
  const Convert* entry = FindConversion(header);
  if (entry == nullptr) {
    WriteOutputLine(line);
    return;
  }
  // Not an include at all: a wrap would end the comment and break the file.
  if (commented) {
    report_.Pwarn("Line %ld: within a comment: left unchanged\n", line_number);
    WriteOutputLine(line);
    return;
  }
  if (quoted && NamesFileInOwnFolder(written)) {
    report_.Pwarn("Line %ld: \"%s\" names a file in this folder: left unchanged\n", line_number, written.c_str());
    WriteOutputLine(line);
    return;
  }
  if (const VisitedFolder* folder = quoted ? VisitedFolderWithFile(written) : nullptr) {
    report_.Pwarn("Line %ld: \"%s\" names a file in %s: left unchanged\n", line_number, written.c_str(),
          folder->shown.c_str());
    WriteOutputLine(line);
    return;
  }
  // Asked whatever the depth and the options: only the installation uses it.
  bool wrapped = IsWrappedAlready(*entry, wrapper_, ring, options_) != 0;
  if (wrapped) {
    result.holdswrap = true;
    // A file whose installation waited on this now has its answer.
    DecideAgain(line_number, false);
  }
  if (ifcount > options_.Depth) {
    if (ifcount == 1) {
      report_.Pwarn("Line %ld: already within conditional statement\n", line_number);
    } else {
      report_.Pwarn("Line %ld: already within %ld nested conditional statements\n", line_number, ifcount);
    }
    WriteOutputLine(line);
    return;
  }
  if (!options_.NoWrapCheck && wrapped) {
    report_.Pwarn("Line %ld appears to have been wrapped previously\n", line_number);
    WriteOutputLine(line);
    PrintReportLine(report_.console(), line_number, line, "");
    return;
  }
  OpenWorkFile(line_number);
  WriteWrapperText(*entry);
  PrintReportLine(report_.console(), line_number, line, "\n");
  GrabRemainingComments(line, offset);
  ++result.changesmade;
}

void FilePass::WriteWrapperText(const Convert& entry) {
  const std::vector<std::string>& lines = wrapper_.ExpandedFor(entry);
  if (!workcheck_) {
    for (const std::string& line : lines) WriteOutputLine(line);
    return;
  }
  // A work file compared may hold another run's date and time.
  const std::vector<std::vector<TextSpan>>& clock = wrapper_.ClockFieldsFor(entry);
  for (std::size_t slot = 0; slot < lines.size(); ++slot) {
    WriteOutputPiece(lines[slot], slot < clock.size() ? std::span<const TextSpan>(clock[slot]) : std::span<const TextSpan>());
  }
}

void FilePass::GrabRemainingComments(std::string_view line, std::size_t offset) {
  if (offset > line.size()) return;
  std::size_t first = SkipWhiteSpace(line, offset);
  if (first >= line.size() || line[first] == '\n') return;
  std::string tail(offset, ' ');
  tail += line.substr(offset);
  WriteOutputLine(tail);
}
