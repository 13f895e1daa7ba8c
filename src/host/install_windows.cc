// The installation on Windows: the system's replace-with-backup service, and
// without a backup the work file moved over the input.
#include <windows.h>

#include <functional>
#include <string>

#include "host/fileops.h"
#include "host/host_windows_paths.h"
#include "host/install.h"
#include "host/links.h"

namespace host {

using namespace windows_host;

namespace {

// The attributes a file's identity keeps through an installation.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

bool SetAttributesAt(const std::string& path, DWORD attributes) {
  return ::SetFileAttributesW(HostPath(path).c_str(), attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL) != 0;
}

// Failures that another program holding the file (an editor, an indexer, a
// virus scanner) causes for a moment, and after which nothing has changed.
bool IsPassing(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

// A scanner lets go within a second: so long is a passing failure retried.
constexpr int kAttempts = 20;
constexpr DWORD kPauseMilliseconds = 50;

}  // namespace

// The system's replace-with-backup service: the work file takes the input's
// place and its identity (access control list, alternate data streams,
// creation time, attributes), and the input becomes the backup, in one step.
// Nothing is deleted on the way: a failure leaves every file where it was.
InstallOutcome InstallWithBackup(const std::string& input, const std::string& work, const std::string& backup,
                                 const std::function<bool()>& may_replace_backup) {
  if (IsDeviceName(input) || IsDeviceName(work) || IsDeviceName(backup)) return InstallOutcome::kNoBackup;
  EntryKind kind = ExactEntryKind(backup);
  if (kind == EntryKind::kDirectory || kind == EntryKind::kOther) return InstallOutcome::kNoBackup;
  if (kind != EntryKind::kNone && !may_replace_backup()) return InstallOutcome::kBackupKept;
  DWORD original = AttributesOf(input);
  if (!Exists(original)) return InstallOutcome::kNoBackup;
  // The service refuses a read-only file to replace, and a read-only backup
  // to replace; each gets its attribute back below.
  DWORD old_backup = kind == EntryKind::kRegular ? AttributesOf(backup) : INVALID_FILE_ATTRIBUTES;
  bool input_read_only = Has(original, FILE_ATTRIBUTE_READONLY);
  bool backup_read_only = Exists(old_backup) && Has(old_backup, FILE_ATTRIBUTE_READONLY);
  if (input_read_only && !SetAttributesAt(input, original & ~FILE_ATTRIBUTE_READONLY)) return InstallOutcome::kNoBackup;
  if (backup_read_only && !SetAttributesAt(backup, old_backup & ~FILE_ATTRIBUTE_READONLY)) {
    if (input_read_only) SetAttributesAt(input, original);
    return InstallOutcome::kNoBackup;
  }
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) ::Sleep(kPauseMilliseconds);
    if (::ReplaceFileW(HostPath(input).c_str(), HostPath(work).c_str(), HostPath(backup).c_str(),
                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
      error = ERROR_SUCCESS;
      break;
    }
    error = ::GetLastError();
    if (!IsPassing(error)) break;
  }
  if (error == ERROR_SUCCESS) {
    // Where the service has not carried them over itself.
    DWORD installed = AttributesOf(input);
    if (Exists(installed)) SetAttributesAt(input, (installed & ~kKeptAttributes) | (original & kKeptAttributes));
    if (input_read_only) SetAttributesAt(backup, original);
    return InstallOutcome::kInstalled;
  }
  // The input was moved to the backup path, the work file stayed: the input
  // goes back.
  if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
    ::MoveFileExW(HostPath(backup).c_str(), HostPath(input).c_str(), 0);
  } else if (backup_read_only) {
    SetAttributesAt(backup, old_backup);
  }
  if (input_read_only) SetAttributesAt(input, original);
  return error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 ? InstallOutcome::kNotReplaced : InstallOutcome::kNoBackup;
}


int ReplaceInput(const std::string& input, const std::string& work) { return RenameReplacing(work, input); }

}  // namespace host
