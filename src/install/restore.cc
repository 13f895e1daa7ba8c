#include "install/restore.h"

#include <memory>
#include <vector>

#include "common/sidefile.h"
#include "host/signals.h"
#include "host/textstream.h"
#include "install/backups.h"
#include "rewrite/wrapproof.h"
#include "rewrite/wrapshape.h"

using installing::LeftUnchanged;

namespace {

// The lines of a stream as the pass reads them; nothing after a read error.
std::optional<std::vector<std::string>> LinesOf(host::TextStream& stream) {
  std::vector<std::string> lines;
  for (std::string line; stream.GetLine(line);) lines.push_back(line);
  if (stream.ReadFailed()) return std::nullopt;
  return lines;
}

// Whether the lines hold, anywhere, the wrapper text for a header the table
// lists, with any DOS header, date and time, line ends aside.
bool FindsWrap(const std::vector<std::string>& lines, const ConversionTable& table, const WrapperText& wrapper,
               bool ignorecase) {
  if (wrapper.lines.empty()) return false;
  for (const Convert& entry : table) {
    std::vector<LineShape> shapes =
        WrapperShapes(wrapper, entry.UnixName, FreeClock::kYes, ignorecase, LineEnds::kAside);
    for (std::size_t at = 0; at + shapes.size() <= lines.size(); ++at) {
      ShapeFound found;
      std::size_t slot = 0;
      while (slot < shapes.size() && shapes[slot].Matches(lines[at + slot], found)) ++slot;
      if (slot == shapes.size()) return true;
    }
  }
  return false;
}

}  // namespace

// A backup proved to be the file's original, and the two as they were read.
struct Restorer::Proven {
  long wraps = 0;
  host::FileState file;
  host::FileState backup;
};

// Why a backup is not the file's original, where it is not: `why` tells it.
std::optional<Restorer::Proven> Restorer::Prove(const FileNames& file, const Candidate& backup, std::string& why) {
  std::unique_ptr<host::TextStream> converted = files_.OpenListedForReading(file.path);
  std::unique_ptr<host::TextStream> original = files_.OpenExactForReading(backup.path);
  if (!converted || !converted->StateWhenOpened()) {
    why = "it cannot be read.";
    return std::nullopt;
  }
  if (!original || !original->StateWhenOpened()) {
    why = "its backup " + backup.shown + " cannot be read.";
    return std::nullopt;
  }
  std::optional<std::vector<std::string>> after = LinesOf(*converted);
  std::optional<std::vector<std::string>> before = LinesOf(*original);
  if (!after || !before) {
    why = "it or its backup " + backup.shown + " cannot be read.";
    return std::nullopt;
  }
  std::optional<long> wraps = ProvenWraps(*before, *after, table_, wrapper_, options_);
  if (!wraps) {
    why = "its backup " + backup.shown +
          " is not its text before the wraps (edited since it was converted, or another file's backup).";
    return std::nullopt;
  }
  return Proven{*wraps, *converted->StateWhenOpened(), *original->StateWhenOpened()};
}

bool Restorer::HoldsWrap(const FileNames& file) {
  std::unique_ptr<host::TextStream> stream = files_.OpenListedForReading(file.path);
  std::optional<std::vector<std::string>> lines = stream ? LinesOf(*stream) : std::nullopt;
  // One that cannot be read is not taken for one without a wrap.
  return !lines || FindsWrap(*lines, table_, wrapper_, options_.IgnoreCase);
}

Result<Restored> Restorer::Restore(const FileNames& file) {
  Options other = options_;
  other.WholeName = !options_.WholeName;
  std::vector<Candidate> candidates = {{file.backup, file.shownbackup, file.backupkey}};
  if (file.otherbackup != file.backup) {
    candidates.push_back(
        {file.otherbackup, SideFilePath(file.shown, SideFile::kBackup, other), files_.PathKey(file.otherbackup)});
  }
  std::string why;
  for (const Candidate& backup : candidates) {
    // Only a file is a backup to rename back: a link would put the link in
    // the file's place.
    if (used_.count(backup.key) != 0 || files_.ExactEntryKind(backup.path) != host::EntryKind::kRegular) continue;
    std::string not_this;
    std::optional<Proven> proven = Prove(file, backup, not_this);
    if (proven && proven->wraps > 0) return RestoreFrom(file, backup, *proven);
    // The file is its backup, but for line ends: whatever it holds, the
    // backup holds too.
    if (proven) not_this = "its backup " + backup.shown + " holds the same text, wraps and all.";
    if (why.empty()) why = not_this;
  }
  if (!HoldsWrap(file)) {
    warnings_.console().Print("No wrap to undo.\n");
    return Restored{FileOutcome::kNoChanges, 0};
  }
  if (why.empty()) {
    why = "it holds a wrap, but no backup of it is there (" + candidates.front().shown +
          (candidates.size() > 1 ? " or " + candidates.back().shown : std::string()) + ").";
  }
  warnings_.Pwarn("%s", LeftUnchanged(file, why).c_str());
  return Restored{FileOutcome::kLeftUnchanged, 0};
}

Result<Restored> Restorer::RestoreFrom(const FileNames& file, const Candidate& backup, const Proven& proven) {
  if (options_.ListOnly) {
    // Where the real run's rename would fail for want of a right, it stops
    // there: so does the list.
    if (!files_.MayRenameOrReplace(backup.path) || !files_.MayRenameOrReplace(file.path)) {
      return MakeFailure(file.path, "Cannot rename %s to %s\n", backup.shown.c_str(), file.shown.c_str());
    }
    used_.insert(backup.key);
    warnings_.console().Print("%ld wrap(s) to undo: would be restored from %s.\n", proven.wraps, backup.shown.c_str());
    return Restored{FileOutcome::kConverted, proven.wraps};
  }
  // An interruption waits until the file is restored or left as it was.
  host::InterruptGuard guard;
  std::optional<host::FileState> now = files_.ExactFileState(backup.path);
  if (!now || !(*now == proven.backup)) {
    warnings_.Pwarn("%s", LeftUnchanged(file, "its backup " + backup.shown + " changed while it was compared.").c_str());
    return Restored{FileOutcome::kLeftUnchanged, 0};
  }
  switch (files_.ReplaceInput(file.path, backup.path, proven.file)) {
    case host::InstallOutcome::kInstalled:
      break;
    case host::InstallOutcome::kChanged:
      warnings_.Pwarn("%s", LeftUnchanged(file, "it changed while it was compared with its backup.").c_str());
      return Restored{FileOutcome::kLeftUnchanged, 0};
    default:
      return MakeFailure(file.path, "Cannot rename %s to %s\n", backup.shown.c_str(), file.shown.c_str());
  }
  used_.insert(backup.key);
  warnings_.console().Print("%ld wrap(s) undone: restored from %s.\n", proven.wraps, backup.shown.c_str());
  return Restored{FileOutcome::kConverted, proven.wraps};
}
