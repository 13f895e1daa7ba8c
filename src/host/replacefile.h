// Installing a converted file: the work file takes the input's place, the
// input kept at its backup path, without a moment in which the input's name
// is empty where the host can avoid one.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/context.h"
#include "host/fileops.h"

namespace host {

enum class InstallOutcome {
  kInstalled,    // the work file is at the input's path, the input at the backup path
  kBackupKept,   // a file at the backup path must stay: nothing was changed
  kNoBackup,     // the input could not be put at the backup path: it is where it was
  kNotReplaced,  // the work file could not take the input's place: the input is back where it was
  kChanged,      // the input is no longer the file read, as it was read: nothing was changed
};

// Puts the work file `work` in the place of `input`, keeping the input at
// `backup`. `read` is the input's state when it was opened and read: only
// while the input is still that file, of that size and change time, is
// anything done, and the backup made is checked to be that very file. A
// file already at the backup path (the exact path) is replaced only where
// `may_replace_backup`, asked with that file's state once it is known to be
// there, allows, and never lost by a failure. After any failure the work
// file is still at its path. Where the host makes second names, a backup
// that is a second name of the input (an installation cut short between
// its link and its rename) already holds the input's text: the work file
// only takes the input's name, as ReplaceInput, and the backup stays.
// `made`, where given, gets the state of the entry at the backup path where
// the installation asked it once the backup was in place, so that the
// caller need not ask again; it stays as it is where the host did not.
InstallOutcome InstallWithBackup(Context& context, const std::string& input, const std::string& work,
                                 const std::string& backup, const FileState& read,
                                 const std::function<bool(const std::optional<FileState>& found)>& may_replace_backup,
                                 std::optional<FileState>* made = nullptr);

// The work file takes the input's place in one step and no backup is made,
// only while the input is still as `read`; kInstalled, kChanged, or
// kNotReplaced with the input as it was.
InstallOutcome ReplaceInput(Context& context, const std::string& input, const std::string& work, const FileState& read);

}  // namespace host
