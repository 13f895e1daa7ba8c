// The replacement of one include line by the filled-in wrapper text.
#include "rewrite/infile.h"

#include "common/console.h"
#include "common/report.h"
#include "common/runstate.h"
#include "convtable/convtable.h"
#include "dos/host.h"
#include "dos/path.h"
#include "rewrite/wrapcheck.h"
#include "wrapper/wrapperfile.h"

namespace {

// The first entry whose UnixName equals the header, or nullptr.
const Convert* FindConversion(const std::string& header) {
  for (int i = 0; i < run.numberofchanges; ++i) {
    const Convert& entry = run.convert[static_cast<std::size_t>(i)];
    std::string unixname = run.options.IgnoreCase ? UpperCase(entry.UnixName) : entry.UnixName;
    if (unixname == header) return &entry;
  }
  return nullptr;
}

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
  dos::PathParts input = dos::fnsplit(inputfile);
  std::string path = input.drive + input.dir + name;
  dos::EntryKind kind = dos::ExactEntryKind(path);
  if (kind == dos::EntryKind::kRegular) return true;
  return kind == dos::EntryKind::kSymbolicLink && dos::TextStream::OpenForReading(path) != nullptr;
}

void FilePass::ReplaceHeader(std::string& header, std::string_view line, long line_number, std::size_t offset,
                             bool quoted) {
  std::string written = quoted ? header : std::string();
  if (run.options.IgnoreCase) header = UpperCase(header);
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
  bool wrapped = IsWrappedAlready(*entry, ring) != 0;
  if (wrapped) result.holdswrap = true;
  if (ifcount > run.options.Depth) {
    if (ifcount == 1) {
      Pwarn("Line %ld: already within conditional statement\n", line_number);
    } else {
      Pwarn("Line %ld: already within %ld nested conditional statements\n", line_number, ifcount);
    }
    WriteOutputLine(line);
    return;
  }
  if (run.options.NoWrapCheck == 0 && wrapped) {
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
  std::size_t index = static_cast<std::size_t>(&entry - run.convert.data());
  if (run.expandedwrapper.size() < run.convert.size()) run.expandedwrapper.resize(run.convert.size());
  RunState::ExpandedWrapper& expanded = run.expandedwrapper[index];
  // Made for another table (a new run reads its files again).
  if (expanded.lines.size() != run.wrappertext.size() || expanded.UnixName != entry.UnixName ||
      expanded.DOSName != entry.DOSName) {
    expanded.UnixName = entry.UnixName;
    expanded.DOSName = entry.DOSName;
    expanded.lines.clear();
    for (std::size_t slot = 0; slot < run.wrappertext.size(); ++slot) {
      expanded.lines.push_back(ExpandWrapperLine(slot, entry));
    }
  }
  for (const std::string& line : expanded.lines) WriteOutputLine(line);
}

void FilePass::GrabRemainingComments(std::string_view line, std::size_t offset) {
  if (offset > line.size()) return;
  std::size_t first = SkipWhiteSpace(line, offset);
  if (first >= line.size() || line[first] == '\n') return;
  std::string tail(offset, ' ');
  tail += line.substr(offset);
  WriteOutputLine(tail);
}
