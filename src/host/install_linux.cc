// The installation on Linux: the backup is a second name (a hard link) of the
// input, made before the work file is renamed over the input in one step.
// Where no hard link can be made, two renames, with the input's name empty
// between them.
#include "host/fileops.h"
#include "host/install.h"
#include "host/links.h"

namespace host {

namespace {

// The input moves to its backup path, then the work file to the input's; a
// failure of the second puts the input back.
InstallOutcome ByTwoRenames(const std::string& input, const std::string& work, const std::string& backup,
                            bool backup_found) {
  int moved = backup_found ? RenameReplacing(input, backup) : RenameExact(input, backup);
  if (moved != 0) return InstallOutcome::kNoBackup;
  if (RenameExact(work, input) != 0) {
    RenameExact(backup, input);
    return InstallOutcome::kNotReplaced;
  }
  return InstallOutcome::kInstalled;
}

InstallOutcome WithNewBackup(const std::string& input, const std::string& work, const std::string& backup) {
  LinkMade linked = LinkExact(input, backup);
  if (linked == LinkMade::kNotSupported) return ByTwoRenames(input, work, backup, false);
  if (linked != LinkMade::kMade) return InstallOutcome::kNoBackup;
  if (RenameReplacing(work, input) != 0) {
    RemoveExact(backup);  // the second name just made
    return InstallOutcome::kNotReplaced;
  }
  return InstallOutcome::kInstalled;
}

// A second name of the input, made beside the older backup, swaps places
// with it in one step, so that a failure of the last rename can swap them
// back. Only once the input is installed does the older backup, now under
// the fresh name, go. Where names cannot be swapped, the older backup gets a
// second name of its own before it is replaced, to come back from.
InstallOutcome ReplacingBackup(const std::string& input, const std::string& work, const std::string& backup) {
  std::string fresh;
  LinkMade linked = LinkToFreshName(input, backup, fresh);
  if (linked == LinkMade::kNotSupported) return ByTwoRenames(input, work, backup, true);
  if (linked != LinkMade::kMade) return InstallOutcome::kNoBackup;
  std::string older = fresh;  // where the older backup is kept until the input is installed
  Exchange swapped = ExchangeExact(fresh, backup);
  if (swapped == Exchange::kNotSupported) {
    if (LinkToFreshName(backup, backup, older) != LinkMade::kMade) older.clear();
    swapped = RenameReplacing(fresh, backup) == 0 ? Exchange::kDone : Exchange::kFailed;
    if (swapped == Exchange::kFailed && !older.empty()) RemoveExact(older);
  }
  if (swapped == Exchange::kFailed) {
    RemoveExact(fresh);
    return InstallOutcome::kNoBackup;
  }
  if (RenameReplacing(work, input) != 0) {
    // The older backup back at its path; the input never left its own.
    if (!older.empty()) RenameReplacing(older, backup);
    return InstallOutcome::kNotReplaced;
  }
  if (!older.empty()) RemoveExact(older);
  return InstallOutcome::kInstalled;
}

}  // namespace

InstallOutcome InstallWithBackup(const std::string& input, const std::string& work, const std::string& backup,
                                 const std::function<bool()>& may_replace_backup) {
  EntryKind kind = ExactEntryKind(backup);
  if (kind == EntryKind::kNone) return WithNewBackup(input, work, backup);
  if (!may_replace_backup()) return InstallOutcome::kBackupKept;
  // Only a file or a link is a backup to replace.
  if (kind != EntryKind::kRegular && kind != EntryKind::kSymbolicLink) return InstallOutcome::kNoBackup;
  return ReplacingBackup(input, work, backup);
}

int ReplaceInput(const std::string& input, const std::string& work) { return RenameReplacing(work, input); }

}  // namespace host
