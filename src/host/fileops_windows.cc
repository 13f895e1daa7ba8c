// Operations on one file on Windows. One path as it is: the file system
// finds it without regard to case, so a name differing only in letter case
// is the same file.
#include <windows.h>

#include <string>

#include "host/fileops.h"
#include "host/internal/host_windows_paths.h"

namespace host {

using namespace windows_host;

EntryKind windows_host::KindOf(DWORD attributes) {
  if (!Exists(attributes)) return EntryKind::kNone;
  if (Has(attributes, FILE_ATTRIBUTE_DIRECTORY)) return EntryKind::kDirectory;
  if (Has(attributes, FILE_ATTRIBUTE_REPARSE_POINT)) return EntryKind::kSymbolicLink;
  if (Has(attributes, FILE_ATTRIBUTE_DEVICE)) return EntryKind::kOther;
  return EntryKind::kRegular;
}

std::optional<FileIdentity> windows_host::IdentityFrom(DWORD volume, std::uint64_t file) {
  // Some network file systems give every file the ID 0: no identity at all.
  if (file == 0) return std::nullopt;
  return FileIdentity{volume, file};
}

EntryKind ExactEntryKind(Context& /*context*/, const std::string& path) {
  if (IsDeviceName(path)) return EntryKind::kOther;
  return KindOf(AttributesOf(path));
}

// The volume's serial number and the file ID, read through a handle opened
// for no access, which neither follows a link nor stands in anyone's way.
// What the entry is comes with them: the handle is the entry's own.
std::optional<FileIdentity> windows_host::IdentityAt(const std::string& path, EntryKind* kind) {
  if (IsDeviceName(path)) {
    if (kind != nullptr) *kind = EntryKind::kOther;
    return std::nullopt;
  }
  Handle handle(::CreateFileW(HostPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                              nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!handle.valid() || !::GetFileInformationByHandle(handle.get(), &info)) {
    // Not to be opened or asked: what is there is asked as it is asked alone.
    if (kind != nullptr) *kind = KindOf(AttributesOf(path));
    return std::nullopt;
  }
  if (kind != nullptr) *kind = KindOf(info.dwFileAttributes);
  return IdentityFrom(info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}

std::optional<FileIdentity> ExactFileIdentity(Context& /*context*/, const std::string& path, EntryKind* kind) {
  return IdentityAt(path, kind);
}

// Opened without FILE_FLAG_OPEN_REPARSE_POINT: the handle is the file the
// links lead to.
std::optional<FileIdentity> windows_host::LinkedIdentityAt(const std::string& path) {
  if (IsDeviceName(path)) return std::nullopt;
  Handle handle(::CreateFileW(HostPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!handle.valid() || !::GetFileInformationByHandle(handle.get(), &info)) return std::nullopt;
  return IdentityFrom(info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}

std::optional<FileIdentity> LinkedFileIdentity(Context& /*context*/, const std::string& path) {
  return LinkedIdentityAt(path);
}

FileState windows_host::StateFrom(const BY_HANDLE_FILE_INFORMATION& info, const FILE_BASIC_INFO& basic) {
  std::uint64_t id = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return FileState{FileIdentity{info.dwVolumeSerialNumber, id}, static_cast<long long>(size),
                   basic.ChangeTime.QuadPart};
}

std::optional<FileState> StateOfOpen(hostio::File file) {
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  if (!::GetFileInformationByHandle(file, &info) ||
      !::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
    return std::nullopt;
  }
  return windows_host::StateFrom(info, basic);
}

std::optional<FileState> ExactFileState(Context& /*context*/, const std::string& path) {
  if (IsDeviceName(path)) return std::nullopt;
  Handle handle(::CreateFileW(HostPath(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return std::nullopt;
  return StateOfOpen(handle.get());
}

// A file or a link only: the removal itself looks at what it opened.
int RemoveExact(Context& /*context*/, const std::string& path) {
  if (IsDeviceName(path)) return -1;
  return DeleteEntry(path) ? 0 : -1;
}

}  // namespace host
