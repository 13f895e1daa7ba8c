// The installation on Linux: the backup is a second name (a hard link) of the
// input, made before the work file is renamed over the input in one step.
// Where no hard link can be made, two renames, with the input's name empty
// between them.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "host/fileops.h"
#include "host/internal/context_state.h"
#include "host/internal/host_linux_paths.h"
#include "host/replacefile.h"
#include "host/links.h"
#include "host/rights.h"

namespace host {

namespace {

using NameRights = Context::State::NameRights;

// What the folder open as `folder` lets this run do to names it did not
// make.
NameRights NameRightsOf(int folder) {
  NameRights rights;
  struct stat st;
  if (::fstat(folder, &st) != 0) return rights;
  int flags = 0;
  rights.removable = !(::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0);
  rights.user = ::geteuid();
  rights.own_files_only = (st.st_mode & S_ISVTX) != 0 && rights.user != 0 && st.st_uid != rights.user;
  return rights;
}

// Whether the work file may take the name of the input, `input` its
// status: where it may not, nothing is made for its installation, so that
// no second name of it is left that the run could not remove again (in a
// folder with the sticky bit, another user's file; in an append-only
// folder, any). Only the entered folder is asked, once.
bool MayTakeName(Context& context, const linux_host::Location& at, const struct stat& input) {
  Context::State& state = context.state();
  if (at.folder != state.entered_fd || at.folder < 0 || at.name.find('/') != std::string::npos) return true;
  if (!state.entered_name_rights) state.entered_name_rights = NameRightsOf(at.folder);
  const NameRights& rights = *state.entered_name_rights;
  return rights.removable && (!rights.own_files_only || input.st_uid == rights.user);
}

// The step at which an installation that may not take the input's name
// would have failed, so that its failure is named as before: the backup,
// where no second name of the input can be made or an older backup of
// another user's is in the way; else the work file's rename.
InstallOutcome WouldHaveFailed(Context& context, const std::string& input, const std::string& backup) {
  if (!MayLink(context, input)) return InstallOutcome::kNoBackup;
  std::optional<linux_host::Location> at = linux_host::ExactLocation(context, backup);
  struct stat older;
  const Context::State& state = context.state();
  if (at && ::fstatat(at->folder, at->name.c_str(), &older, AT_SYMLINK_NOFOLLOW) == 0 && state.entered_name_rights &&
      (!state.entered_name_rights->removable ||
       (state.entered_name_rights->own_files_only && older.st_uid != state.entered_name_rights->user))) {
    return InstallOutcome::kNoBackup;
  }
  return InstallOutcome::kNotReplaced;
}

// The input as it was read: the same file, of the same size and change time.
bool StillAsRead(Context& context, const std::string& path, const FileState& read) {
  std::optional<FileState> now = ExactFileState(context, path);
  return now && *now == read;
}

// The file read, whatever has changed of its state since (a second name
// changes its change time).
bool IsFileRead(Context& context, const std::string& path, const FileState& read) {
  std::optional<FileState> now = ExactFileState(context, path);
  return now && now->SameFile(read);
}

// A backup just made that goes again; where it stays after all, the folder
// no longer is as it was listed.
void TakeBack(Context& context, const std::string& backup) {
  if (RemoveExact(context, backup) != 0) ForgetListing(context);
}
void PutBack(Context& context, const std::string& backup, const std::string& input) {
  if (RenameExact(context, backup, input) != 0) ForgetListing(context);
}

// The input moves to its backup path, then the work file to the input's; a
// failure of the second puts the input back, and so does an input that
// turns out not to be the file read. `made`: the backup's state as asked.
InstallOutcome ByTwoRenames(Context& context, const std::string& input, const std::string& work,
                            const std::string& backup, const FileState& read, bool backup_found,
                            std::optional<FileState>& made) {
  int moved = backup_found ? RenameReplacing(context, input, backup) : RenameExact(context, input, backup);
  if (moved != 0) return InstallOutcome::kNoBackup;
  made = ExactFileState(context, backup);
  if (!made || !made->SameFile(read)) {
    PutBack(context, backup, input);
    return InstallOutcome::kChanged;
  }
  if (RenameExact(context, work, input) != 0) {
    PutBack(context, backup, input);
    return InstallOutcome::kNotReplaced;
  }
  return InstallOutcome::kInstalled;
}

// Once the backup is made as a second name of the input. `made`: its
// state, asked once it is made.
InstallOutcome WithNewBackup(Context& context, const std::string& input, const std::string& work,
                             const std::string& backup, const FileState& read, std::optional<FileState>& made) {
  // Saved anew by rename between the look and the link: the link goes. The
  // new name naming the file read shows that the link was made from it;
  // where it does not, the input's own name is asked before the link is
  // taken for another file's: a file system may give each name of a file an
  // inode number of its own.
  made = ExactFileState(context, backup);
  if ((!made || !made->SameFile(read)) && !IsFileRead(context, input, read)) {
    TakeBack(context, backup);
    return InstallOutcome::kChanged;
  }
  if (RenameReplacing(context, work, input) != 0) {
    TakeBack(context, backup);  // the second name just made
    return InstallOutcome::kNotReplaced;
  }
  return InstallOutcome::kInstalled;
}

// A second name of the input, made beside the older backup, swaps places
// with it in one step, so that a failure of the last rename can swap them
// back. Only once the input is installed does the older backup, now under
// the fresh name, go. Where names cannot be swapped, the older backup gets a
// second name of its own before it is replaced, to come back from.
// `made`: the backup's state where it was asked in place (by two renames);
// after a swap it is not.
InstallOutcome ReplacingBackup(Context& context, const std::string& input, const std::string& work,
                               const std::string& backup, const FileState& read, std::optional<FileState>& made) {
  std::string fresh;
  LinkMade linked = LinkToFreshName(context, input, backup, fresh);
  if (linked == LinkMade::kNotSupported) return ByTwoRenames(context, input, work, backup, read, true, made);
  if (linked != LinkMade::kMade) return InstallOutcome::kNoBackup;
  if (!IsFileRead(context, input, read)) {
    RemoveExact(context, fresh);
    return InstallOutcome::kChanged;
  }
  std::string older = fresh;  // where the older backup is kept until the input is installed
  Exchange swapped = ExchangeExact(context, fresh, backup);
  if (swapped == Exchange::kNotSupported) {
    if (LinkToFreshName(context, backup, backup, older) != LinkMade::kMade) older.clear();
    swapped = RenameReplacing(context, fresh, backup) == 0 ? Exchange::kDone : Exchange::kFailed;
    if (swapped == Exchange::kFailed && !older.empty()) RemoveExact(context, older);
  }
  if (swapped == Exchange::kFailed) {
    RemoveExact(context, fresh);
    return InstallOutcome::kNoBackup;
  }
  if (RenameReplacing(context, work, input) != 0) {
    // The older backup back at its path; the input never left its own.
    if (!older.empty()) RenameReplacing(context, older, backup);
    return InstallOutcome::kNotReplaced;
  }
  if (!older.empty()) RemoveExact(context, older);
  return InstallOutcome::kInstalled;
}

// The backup's state, where it was `asked` in place, for the caller of an
// installation done.
InstallOutcome HandedBack(InstallOutcome outcome, const std::optional<FileState>& asked,
                          std::optional<FileState>* made) {
  if (made != nullptr && outcome == InstallOutcome::kInstalled && asked) *made = asked;
  return outcome;
}

}  // namespace

InstallOutcome InstallWithBackup(Context& context, const std::string& input, const std::string& work,
                                 const std::string& backup, const FileState& read,
                                 const std::function<bool(const std::optional<FileState>& found)>& may_replace_backup,
                                 std::optional<FileState>* made) {
  std::optional<linux_host::Location> at = linux_host::ExactLocation(context, input);
  struct stat now;
  if (!at || ::fstatat(at->folder, at->name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
      !(linux_host::StateOf(now) == read)) {
    return InstallOutcome::kChanged;
  }
  if (!MayTakeName(context, *at, now)) return WouldHaveFailed(context, input, backup);
  std::optional<FileState> asked;
  // The link itself tells whether the backup path is free: it never
  // replaces an entry there, which only then is looked at.
  LinkMade linked = LinkExact(context, input, backup);
  if (linked == LinkMade::kMade) return HandedBack(WithNewBackup(context, input, work, backup, read, asked), asked, made);
  if (linked == LinkMade::kFailed && errno != EEXIST) return InstallOutcome::kNoBackup;
  // An entry the folder's listing did not hold came since: something other
  // than a run makes backups here.
  if (linked == LinkMade::kFailed && !MayExist(context, backup)) ForgetListing(context);
  EntryKind kind = ExactEntryKind(context, backup);
  if (kind == EntryKind::kNone) {
    // No second names here: the input moves to the free path itself. An
    // entry found by the link and gone since is not chased.
    if (linked != LinkMade::kNotSupported) return InstallOutcome::kNoBackup;
    return HandedBack(ByTwoRenames(context, input, work, backup, read, false, asked), asked, made);
  }
  std::optional<FileState> found = ExactFileState(context, backup);
  // The input, just seen to be the file read, is at the backup path too.
  if (kind == EntryKind::kRegular && found && found->SameFile(read)) {
    if (RenameReplacing(context, work, input) != 0) return InstallOutcome::kNotReplaced;
    if (made != nullptr) *made = found;
    return InstallOutcome::kInstalled;
  }
  if (!may_replace_backup(found)) return InstallOutcome::kBackupKept;
  // Only a file or a link is a backup to replace.
  if (kind != EntryKind::kRegular && kind != EntryKind::kSymbolicLink) return InstallOutcome::kNoBackup;
  return HandedBack(ReplacingBackup(context, input, work, backup, read, asked), asked, made);
}

InstallOutcome ReplaceInput(Context& context, const std::string& input, const std::string& work,
                            const FileState& read) {
  if (!StillAsRead(context, input, read)) return InstallOutcome::kChanged;
  return RenameReplacing(context, work, input) == 0 ? InstallOutcome::kInstalled : InstallOutcome::kNotReplaced;
}

}  // namespace host
