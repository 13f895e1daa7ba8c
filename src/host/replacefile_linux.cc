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

// The input, at `at`, as it was read: the same file, of the same size and
// change time; its status into `now`.
bool LookedAtAsRead(const linux_host::Location& at, const FileState& read, struct stat& now) {
  return ::fstatat(at.folder, at.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && linux_host::StateOf(now) == read;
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

// The file at a name is the input as the installation last looked at it
// (`checked`): the same file, of the same size, not written since.
bool Unwritten(const struct stat& now, const struct stat& checked) {
  return now.st_dev == checked.st_dev && now.st_ino == checked.st_ino && now.st_size == checked.st_size &&
         now.st_mtim.tv_sec == checked.st_mtim.tv_sec && now.st_mtim.tv_nsec == checked.st_mtim.tv_nsec;
}

enum class Taken { kTaken, kChanged, kFailed, kNotSwapped };

// The work file takes the input's name by swapping names with it, so that
// what comes out is looked at: only the input as last looked at gives up
// its name, whose other name, at the work file's path, then goes. Anything
// else (a file saved by rename since the look, or the input written in
// place since) is swapped back at once: the user's newest text stays at the
// input's name, the work file at its own, and kChanged. kNotSwapped where
// the file system swaps no names, or where what came out, of the same size
// and time of writing, shows another inode number (a file system may give
// each name of a file a number of its own): the names are as they were.
// `made`: the state of what came out, the backup's file.
Taken SwapIntoPlace(Context& context, const std::string& work, const std::string& input, const struct stat& checked,
                    std::optional<FileState>& made) {
  Exchange swapped = ExchangeExact(context, work, input);
  if (swapped != Exchange::kDone) return swapped == Exchange::kNotSupported ? Taken::kNotSwapped : Taken::kFailed;
  std::optional<linux_host::Location> at = linux_host::ExactLocation(context, work);
  struct stat out;
  bool looked = at && ::fstatat(at->folder, at->name.c_str(), &out, AT_SYMLINK_NOFOLLOW) == 0;
  if (looked && Unwritten(out, checked)) {
    made = linux_host::StateOf(out);
    ::unlinkat(at->folder, at->name.c_str(), 0);
    return Taken::kTaken;
  }
  // Back as they were; where the names cannot be swapped back, the newest
  // text still takes the input's name, the converted text going.
  if (ExchangeExact(context, work, input) != Exchange::kDone) {
    RenameReplacing(context, work, input);
    return Taken::kChanged;
  }
  bool numbered_apart = looked && out.st_size == checked.st_size && out.st_mtim.tv_sec == checked.st_mtim.tv_sec &&
                        out.st_mtim.tv_nsec == checked.st_mtim.tv_nsec;
  return numbered_apart ? Taken::kNotSwapped : Taken::kChanged;
}

// Once the backup is made as a second name of the input. `made`: its
// state, asked once it is made. `checked`: the input's status at the
// installation's first look.
InstallOutcome WithNewBackup(Context& context, const std::string& input, const std::string& work,
                             const std::string& backup, const FileState& read, const struct stat& checked,
                             std::optional<FileState>& made) {
  Taken taken = SwapIntoPlace(context, work, input, checked, made);
  if (taken == Taken::kTaken) return InstallOutcome::kInstalled;
  if (taken == Taken::kNotSwapped) {
    // Saved anew by rename between the look and the link: the link goes.
    // The new name naming the file read shows that the link was made from
    // it; where it does not, the input's own name is asked before the link
    // is taken for another file's: a file system may give each name of a
    // file an inode number of its own.
    made = ExactFileState(context, backup);
    if ((!made || !made->SameFile(read)) && !IsFileRead(context, input, read)) taken = Taken::kChanged;
    if (taken != Taken::kChanged) taken = RenameReplacing(context, work, input) == 0 ? Taken::kTaken : Taken::kFailed;
  }
  if (taken == Taken::kTaken) return InstallOutcome::kInstalled;
  TakeBack(context, backup);  // the second name just made
  return taken == Taken::kChanged ? InstallOutcome::kChanged : InstallOutcome::kNotReplaced;
}

// A second name of the input, made beside the older backup, swaps places
// with it in one step, so that a failure of the last rename can swap them
// back. Only once the input is installed does the older backup, now under
// the fresh name, go. Where names cannot be swapped, the older backup gets a
// second name of its own before it is replaced, to come back from.
// `made`: the backup's state where it was asked in place (by two renames);
// after a swap it is not.
InstallOutcome ReplacingBackup(Context& context, const std::string& input, const std::string& work,
                               const std::string& backup, const FileState& read, const struct stat& checked,
                               std::optional<FileState>& made) {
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
  std::optional<FileState> out;
  Taken taken = SwapIntoPlace(context, work, input, checked, out);
  if (taken == Taken::kNotSwapped) taken = RenameReplacing(context, work, input) == 0 ? Taken::kTaken : Taken::kFailed;
  if (taken != Taken::kTaken) {
    // The older backup back at its path; the input, or the newest text
    // saved at its name, keeps that name.
    if (!older.empty()) RenameReplacing(context, older, backup);
    return taken == Taken::kChanged ? InstallOutcome::kChanged : InstallOutcome::kNotReplaced;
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
  if (!at || !LookedAtAsRead(*at, read, now)) return InstallOutcome::kChanged;
  if (!MayTakeName(context, *at, now)) return WouldHaveFailed(context, input, backup);
  std::optional<FileState> asked;
  // The link itself tells whether the backup path is free: it never
  // replaces an entry there, which only then is looked at.
  LinkMade linked = LinkExact(context, input, backup);
  if (linked == LinkMade::kMade) {
    return HandedBack(WithNewBackup(context, input, work, backup, read, now, asked), asked, made);
  }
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
    std::optional<FileState> out;
    Taken taken = SwapIntoPlace(context, work, input, now, out);
    if (taken == Taken::kNotSwapped) taken = RenameReplacing(context, work, input) == 0 ? Taken::kTaken : Taken::kFailed;
    if (taken == Taken::kChanged) return InstallOutcome::kChanged;
    if (taken != Taken::kTaken) return InstallOutcome::kNotReplaced;
    if (made != nullptr) *made = found;
    return InstallOutcome::kInstalled;
  }
  if (!may_replace_backup(found)) return InstallOutcome::kBackupKept;
  // Only a file or a link is a backup to replace.
  if (kind != EntryKind::kRegular && kind != EntryKind::kSymbolicLink) return InstallOutcome::kNoBackup;
  return HandedBack(ReplacingBackup(context, input, work, backup, read, now, asked), asked, made);
}

InstallOutcome ReplaceInput(Context& context, const std::string& input, const std::string& work,
                            const FileState& read) {
  std::optional<linux_host::Location> at = linux_host::ExactLocation(context, input);
  struct stat now;
  if (!at || !LookedAtAsRead(*at, read, now)) return InstallOutcome::kChanged;
  std::optional<FileState> out;
  Taken taken = SwapIntoPlace(context, work, input, now, out);
  if (taken == Taken::kNotSwapped) taken = RenameReplacing(context, work, input) == 0 ? Taken::kTaken : Taken::kFailed;
  if (taken == Taken::kChanged) return InstallOutcome::kChanged;
  return taken == Taken::kTaken ? InstallOutcome::kInstalled : InstallOutcome::kNotReplaced;
}

}  // namespace host
