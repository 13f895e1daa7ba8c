// The installation on Windows: the system's replace service, with a backup
// and without one.
#include <windows.h>

#include <functional>
#include <string>

#include "host/fileops.h"
#include "host/internal/host_windows_paths.h"
#include "host/replacefile.h"
#include "host/links.h"

namespace host {

using namespace windows_host;

namespace {

// The attributes a file's identity keeps through an installation.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

bool SetAttributesAt(const std::string& path, DWORD attributes) {
  return ::SetFileAttributesW(HostPath(path).c_str(), attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL) != 0;
}

// The system's replace service, tried again while another program holds a
// file for a moment: the work file takes the input's place and its identity
// (access control list, alternate data streams, creation time), the input
// going to `backup`. The error of the last attempt, ERROR_SUCCESS when it
// worked.
DWORD ReplaceWaiting(const std::string& input, const std::string& work, const std::string& backup) {
  return WhileHeld([&] {
    return ::ReplaceFileW(HostPath(input).c_str(), HostPath(work).c_str(), HostPath(backup).c_str(),
                          REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
  });
}

// What a file is and how it stands, asked through one handle on it; false
// where it cannot be asked.
bool LookAt(const std::string& path, BY_HANDLE_FILE_INFORMATION& info, FILE_BASIC_INFO& basic) {
  Handle handle(::CreateFileW(HostPath(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return handle.valid() && ::GetFileInformationByHandle(handle.get(), &info) &&
         ::GetFileInformationByHandleEx(handle.get(), FileBasicInfo, &basic, sizeof basic);
}

// The input's attributes where it is still as it was read (the same file,
// of the same size and change time), INVALID_FILE_ATTRIBUTES where it is
// not, with the time of its last write into `written`.
DWORD AttributesWhileAsRead(const std::string& path, const FileState& read, LARGE_INTEGER& written) {
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  if (!LookAt(path, info, basic) || StateFrom(info, basic) != read) return INVALID_FILE_ATTRIBUTES;
  written = basic.LastWriteTime;
  return info.dwFileAttributes;
}

// The file the replace service moved to `moved` is the input as the
// installation last looked at it: the file read, of its size, not written
// since `written`. True where it cannot be asked: the installation stands.
bool MovedAsLooked(const std::string& moved, const FileState& read, LARGE_INTEGER written) {
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  if (!LookAt(moved, info, basic)) return true;
  FileState now = StateFrom(info, basic);
  return now.SameFile(read) && now.size == read.size && basic.LastWriteTime.QuadPart == written.QuadPart;
}

// A file saved at the input's name while the service was called went to
// `moved` in its place: the newest text takes its name back, the converted
// text going to the work file's path. True where it did.
bool SavedTextBack(const std::string& input, const std::string& moved, const std::string& work) {
  return ReplaceWaiting(input, moved, work) == ERROR_SUCCESS;
}

// The attributes of the input, `original`, on the file installed in its
// place, where the service has not carried them over itself: set only
// where they differ.
void KeepAttributes(const std::string& input, DWORD original) {
  DWORD installed = AttributesOf(input);
  if (!Exists(installed)) return;
  DWORD kept = (installed & ~kKeptAttributes) | (original & kKeptAttributes);
  if (kept != installed) SetAttributesAt(input, kept);
}

}  // namespace

// The system's replace-with-backup service: the work file takes the input's
// place and its identity (access control list, alternate data streams,
// creation time, attributes), and the input becomes the backup, in one step.
// Nothing is deleted on the way: a failure leaves every file where it was.
InstallOutcome InstallWithBackup(Context& context, const std::string& input, const std::string& work,
                                 const std::string& backup, const FileState& read,
                                 const std::function<bool(const std::optional<FileState>& found)>& may_replace_backup,
                                 std::optional<FileState>* /*made*/) {
  if (IsDeviceName(input) || IsDeviceName(work) || IsDeviceName(backup)) return InstallOutcome::kNoBackup;
  LARGE_INTEGER written{};
  DWORD original = AttributesWhileAsRead(input, read, written);
  if (!Exists(original)) return InstallOutcome::kChanged;
  EntryKind kind = ExactEntryKind(context, backup);
  // An entry the folder's listing did not hold came since: something other
  // than a run makes backups here.
  if (kind != EntryKind::kNone && !MayExist(context, backup)) ForgetListing(context);
  if (kind == EntryKind::kDirectory || kind == EntryKind::kOther) return InstallOutcome::kNoBackup;
  if (kind != EntryKind::kNone) {
    if (!may_replace_backup(ExactFileState(context, backup))) return InstallOutcome::kBackupKept;
    // The backup's question may have taken a while (its bytes compared with
    // the input's): the input's attributes are asked again.
    original = AttributesOf(input);
    if (!Exists(original)) return InstallOutcome::kNoBackup;
  }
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
  DWORD error = ReplaceWaiting(input, work, backup);
  // One more look at what went to the backup path: a save by rename or in
  // place since the last look is undone at once.
  if (error == ERROR_SUCCESS && !MovedAsLooked(backup, read, written) && SavedTextBack(input, backup, work)) {
    return InstallOutcome::kChanged;
  }
  if (error == ERROR_SUCCESS) {
    KeepAttributes(input, original);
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

// A new empty file beside `path`, at a name nothing had: "" where none
// could be made.
std::string MakeFreeNameBeside(const std::string& path) {
  for (int n = 0; n < 100; ++n) {
    std::string name = path + "." + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(n) + "~";
    Handle made(::CreateFileW(HostPath(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
    if (made.valid()) return name;
    if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return std::string();
}

// The same service without a lasting backup: the converted file keeps the
// input's identity and its read-only, hidden and system attributes as a
// first installation gives them, and waits as long for a holder. The input
// goes to a name of its own for the step (the service fails without one
// under wine), which is removed once the work file has taken its place.
namespace {

// `original`: the input's attributes, `read` and `written` its state and
// last write as last looked at; 1 where a file saved meanwhile took its
// name back.
int ReplaceInPlace(const std::string& input, const std::string& work, DWORD original, const FileState& read,
                   LARGE_INTEGER written) {
  if (Has(original, FILE_ATTRIBUTE_DIRECTORY)) return -1;
  std::string former = MakeFreeNameBeside(input);
  if (former.empty()) return -1;
  bool read_only = Has(original, FILE_ATTRIBUTE_READONLY);
  if (read_only && !SetAttributesAt(input, original & ~FILE_ATTRIBUTE_READONLY)) {
    DeleteEntry(former);
    return -1;
  }
  DWORD error = ReplaceWaiting(input, work, former);
  if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
    // The input was moved aside, the work file stayed: the input goes back.
    ::MoveFileExW(HostPath(former).c_str(), HostPath(input).c_str(), 0);
  }
  if (error != ERROR_SUCCESS) {
    if (read_only) SetAttributesAt(input, original);
    DeleteEntry(former);
    return -1;
  }
  if (!MovedAsLooked(former, read, written) && SavedTextBack(input, former, work)) {
    DeleteEntry(former);
    return 1;
  }
  KeepAttributes(input, original);
  DeleteEntry(former);
  return 0;
}

}  // namespace

// Only while the input is still the file read, as it was read.
InstallOutcome ReplaceInput(Context& /*context*/, const std::string& input, const std::string& work,
                            const FileState& read) {
  if (IsDeviceName(input) || IsDeviceName(work)) return InstallOutcome::kNotReplaced;
  LARGE_INTEGER written{};
  DWORD original = AttributesWhileAsRead(input, read, written);
  if (!Exists(original)) return InstallOutcome::kChanged;
  int replaced = ReplaceInPlace(input, work, original, read, written);
  if (replaced == 1) return InstallOutcome::kChanged;
  return replaced == 0 ? InstallOutcome::kInstalled : InstallOutcome::kNotReplaced;
}

}  // namespace host
