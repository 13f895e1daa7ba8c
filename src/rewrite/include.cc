// Handling an include line: the header name, the tests that leave it as it
// is, the wrap test, the replacement and its report line.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/console.h"
#include "common/report.h"
#include "common/whitespace.h"
#include "convtable/convtable.h"
#include "host/filesystem.h"
#include "host/path.h"
#include "host/textstream.h"
#include "rewrite/includename.h"
#include "rewrite/infile.h"
#include "rewrite/wrapcheck.h"
#include "wrapper/wrapperfile.h"

// For an include line: the header name between the delimiters, and the
// offset just past the include's closing delimiter. The comment state goes
// on past the include: the header name is no string literal and no comment
// opens in it (<sys/*.h>).
Status FilePass::HandleIncludeLine(std::string_view line, long line_number, std::size_t word_start,
                                   bool commented) {
  IncludeParts parts = ScanIncludeLine(line, word_start, commented);
  return ReplaceHeader(parts.header, line, line_number, parts.offset, parts.quoted, commented);
}

FilePass::IncludeParts FilePass::ScanIncludeLine(std::string_view line, std::size_t word_start, bool commented) {
  IncludeName include = ReadIncludeName(line, word_start);
  ScanAsInclude(comments_, line, include, commented);
  return IncludeParts{std::string(include.name), include.offset, include.open == '"'};
}

// The first entry whose UnixName equals the header, or nullptr.
const Convert* FilePass::FindConversion(const std::string& header) const {
  return table_.Find(header, options_.IgnoreCase);
}

namespace {

// Whether the header name, as written, names a regular file taken relative
// to `folder` (a drive and directory, or ""), found as that folder compares
// names; a link counts when it leads to a regular file. A name that is a
// path of its own (from the root, or with a drive) is relative to no folder.
bool NamesFileIn(host::FileSystem& files, const std::string& folder, const std::string& name) {
  if (name.empty() || host::IsSeparator(name[0]) || name.find(':') != std::string::npos) return false;
  std::string path = folder + name;
  host::EntryKind kind = files.ExactEntryKind(path);
  if (kind == host::EntryKind::kRegular) return true;
  return kind == host::EntryKind::kSymbolicLink && files.OpenForReading(path) != nullptr;
}

}  // namespace

// A quoted include of a file beside the including file is the project's own
// header, even where a system header of that name is listed: the wrap would
// send the UNIX build to the system's.
bool FilePass::NamesFileInOwnFolder(const std::string& name) const {
  return NamesFileIn(files_, folder_, name);
}

// The same for the other folders of the tree, where the build finds headers
// through its include path: the first, in the order of the search, that
// holds the file.
const VisitedFolder* FilePass::VisitedFolderWithFile(const std::string& name) const {
  if (folders_ == nullptr) return nullptr;
  for (const VisitedFolder& folder : *folders_) {
    if (NamesFileIn(files_, folder.path, name)) return &folder;
  }
  return nullptr;
}

// The replacement of one include line by the filled-in wrapper text.
Status FilePass::ReplaceHeader(std::string& header, std::string_view line, long line_number, std::size_t offset,
                               bool quoted, bool commented) {
  std::string written = quoted ? header : std::string();
  if (options_.IgnoreCase) header = UpperCase(header);
  const Convert* entry = FindConversion(header);
  if (entry == nullptr) {
    return WriteOutputLine(line);
  }
  // Not an include at all: a wrap would end the comment and break the file.
  if (commented) {
    report_.Pwarn("Line %ld: within a comment: left unchanged\n", line_number);
    return WriteOutputLine(line);
  }
  if (quoted && NamesFileInOwnFolder(written)) {
    report_.Pwarn("Line %ld: \"%s\" names a file in this folder: left unchanged\n", line_number, written.c_str());
    return WriteOutputLine(line);
  }
  if (const VisitedFolder* folder = quoted ? VisitedFolderWithFile(written) : nullptr) {
    report_.Pwarn("Line %ld: \"%s\" names a file in %s: left unchanged\n", line_number, written.c_str(),
                  folder->shown.c_str());
    return WriteOutputLine(line);
  }
  // Asked whatever the depth and the options: only the installation uses it.
  bool wrapped = IsWrappedAlready(*entry, wrapper_, ring, options_) != 0;
  // An earlier run's wrap for a DOS header the table no longer gives: a
  // wrap all the same, which a second one inside it would only hide.
  std::optional<std::string> other = wrapped ? std::nullopt : WrappedForAnotherDosName(*entry, wrapper_, ring, options_);
  if (wrapped || other) {
    result.holdswrap = true;
    // A file whose installation waited on this now has its answer.
    if (Status decided = Meet(OutputEvent::kWrapFound, line_number); !decided) return decided;
  }
  if (ifcount > options_.Depth) {
    if (ifcount == 1) {
      report_.Pwarn("Line %ld: already within conditional statement\n", line_number);
    } else {
      report_.Pwarn("Line %ld: already within %ld nested conditional statements\n", line_number, ifcount);
    }
    return WriteOutputLine(line);
  }
  // Replaced where the wrap's lines above the include went out as they
  // were read, and so can be taken back.
  if (!options_.NoWrapCheck && other && asread_ >= wrapper_.UnixNameLine) {
    return StartRewrap(*entry, *other, line, line_number, offset);
  }
  if (!options_.NoWrapCheck && other) return LeaveWrapForAnother(line, line_number, *other, *entry);
  if (!options_.NoWrapCheck && wrapped) {
    // Only the wrap's lines below can tell which DOS header it was for.
    if (!dosname_below_) dosname_below_ = DosNameShowsOnlyBelow(wrapper_);
    if (*dosname_below_ && asread_ >= wrapper_.UnixNameLine) {
      return StartRewrap(*entry, std::nullopt, line, line_number, offset);
    }
    return LeaveWrapped(line, line_number);
  }
  if (Status opened = Meet(OutputEvent::kReplacement, line_number); !opened) return opened;
  if (Status written = WriteWrapperText(*entry); !written) return written;
  PrintIncludeLine(report_.console(), line_number, line, "\n");
  if (Status written = GrabRemainingComments(line, offset); !written) return written;
  ++result.changesmade;
  return {};
}

Status FilePass::WriteWrapperText(const Convert& entry) {
  // Into the work file in one piece: nothing is compared or held back then.
  if (outfile) {
    if (!outfile->PutText(wrapper_.WrittenFor(entry))) return OutOfDiskSpace();
    return {};
  }
  const std::vector<std::string>& lines = wrapper_.ExpandedFor(entry);
  // A work file compared may hold another run's date and time.
  const std::vector<std::vector<TextSpan>>* clock = found_.Comparing() ? &wrapper_.ClockFieldsFor(entry) : nullptr;
  for (std::size_t slot = 0; slot < lines.size(); ++slot) {
    std::span<const TextSpan> fields;
    if (clock != nullptr && slot < clock->size()) fields = (*clock)[slot];
    if (Status written = WriteOutputPiece(lines[slot], fields); !written) return written;
  }
  return {};
}

Status FilePass::GrabRemainingComments(std::string_view line, std::size_t offset) {
  if (offset > line.size()) return {};
  std::size_t first = SkipWhiteSpace(line, offset);
  if (first >= line.size() || line[first] == '\n') return {};
  std::string tail(offset, ' ');
  tail += line.substr(offset);
  return WriteOutputLine(tail);
}
