// Windows provision of the DOS services, through the wide ("W") functions of
// the Win32 API: the program holds every name as UTF-8, so that any name the
// file system has reaches every rule and message whole, whatever the code
// page. Paths beyond the old 259-character limit take the long-path prefix.
// The file system itself finds names without regard to case and takes drives
// and both separators; the directory search still uses the program's own
// matcher over a plain listing, because the system's patterns also match the
// 8.3 short names ("*.C" would find FOO.CPP).
//
// What the Windows host's files share: names between UTF-8 and the wide
// calls, device names, attributes and the removal of one entry.
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include "host/internal/host_windows_paths.h"
#include "host/wildcard.h"
#include "host/path.h"

namespace host::windows_host {

std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                     nullptr);
  std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr, nullptr);
  return text;
}

// Letters upper-cased as the file system folds them when it compares names:
// one character for one, by the system's own table, the same for every
// language (no linguistic casing).
std::wstring FoldCase(const std::wstring& wide) {
  if (wide.empty()) return wide;
  std::wstring folded(wide.size(), L'\0');
  int length = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), static_cast<int>(wide.size()),
                               folded.data(), static_cast<int>(folded.size()), nullptr, nullptr, 0);
  if (length != static_cast<int>(wide.size())) return wide;
  return folded;
}

// A path as the wide calls take it. One that is, made whole, too long for
// the old limit gets the long-path prefix; made whole first, since the prefix
// turns off the system's own clean-up of separators, dots and blanks.
std::wstring HostPath(const std::string& path) {
  std::wstring wide = Wide(path);
  if (wide.compare(0, 4, L"\\\\?\\") == 0) return wide;
  DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length < MAX_PATH - 12) return wide;  // room for the 8.3 name a directory gets
  std::wstring full(length, L'\0');
  length = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  if (length == 0 || length >= full.size()) return wide;
  full.resize(length);
  if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

namespace {

// The last component of a path, after any drive and directory.
std::string LastComponent(const std::string& path) {
  std::size_t start = path.find_last_of("\\/");
  if (start != std::string::npos) return path.substr(start + 1);
  return HasDrive(path) ? path.substr(2) : path;
}

}  // namespace

// Windows opens a device, not a file, for these names in any directory and
// with any extension ("nul.c", "C:\src\com1.h"). Reading one may block on a
// console or a port, and writing one sends the text away. The ports are
// numbered 1 to 9, and also with the superscript digits ¹, ² and ³ (in
// UTF-8, as names are held).
bool IsDeviceName(const std::string& path) {
  std::string base = LastComponent(path);
  base = base.substr(0, base.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  base = AsciiUpper(base);
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" || base == "CONOUT$") {
    return true;
  }
  if (base.compare(0, 3, "COM") != 0 && base.compare(0, 3, "LPT") != 0) return false;
  std::string number = base.substr(3);
  return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\xC2\xB9" ||
         number == "\xC2\xB2" || number == "\xC2\xB3";
}

DWORD AttributesOf(const std::string& path) { return ::GetFileAttributesW(HostPath(path).c_str()); }

// A file on a disk that is not a directory: no console, pipe or port.
bool IsRegularFile(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  return ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) &&
         !Has(info.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
}

bool IsPassing(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

bool IsSharingFailure(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

DWORD WhileHeld(const std::function<bool()>& attempt, bool (*passing)(DWORD)) {
  constexpr int kAttempts = 20;
  constexpr DWORD kPauseMilliseconds = 50;
  DWORD error = ERROR_SUCCESS;
  for (int tried = 0; tried < kAttempts; ++tried) {
    if (tried > 0) ::Sleep(kPauseMilliseconds);
    if (attempt()) return ERROR_SUCCESS;
    error = ::GetLastError();
    if (!passing(error)) break;
  }
  return error;
}

namespace {

// The deletion that ignores the read-only attribute (Windows 10 1809 and
// later), declared here since the headers offer only what Windows 7 has.
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
struct DispositionInfoEx {
  DWORD Flags;
};
constexpr DWORD kDispositionDelete = 0x1, kDispositionPosixSemantics = 0x2, kDispositionIgnoreReadOnly = 0x10;

}  // namespace

// Sets a file's attributes through a handle, its times left as they are.
bool SetAttributes(HANDLE handle, DWORD attributes) {
  FILE_BASIC_INFO info{};
  info.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
  return ::SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info) != 0;
}

std::optional<FileId> IdOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info)) return std::nullopt;
  // Some network file systems give every file the ID 0: no identity at all.
  if (info.nFileIndexHigh == 0 && info.nFileIndexLow == 0) return std::nullopt;
  return FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// Removes the entry at `path` itself, a file or a link (never what it leads
// to), read-only or not, without changing the attributes that another name
// of the same file (a hard link) shows. A directory or device stays; so does
// any entry but the file `only`, where it is given.
bool DeleteEntry(const std::string& path, const FileId* only) {
  Handle handle(::CreateFileW(HostPath(path).c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  FILE_BASIC_INFO info;
  if (!handle.valid() || !::GetFileInformationByHandleEx(handle.get(), FileBasicInfo, &info, sizeof info) ||
      Has(info.FileAttributes, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
    return false;
  }
  if (only != nullptr && IdOf(handle.get()) != *only) return false;
  DispositionInfoEx ignoring{kDispositionDelete | kDispositionPosixSemantics | kDispositionIgnoreReadOnly};
  if (::SetFileInformationByHandle(handle.get(), kFileDispositionInfoEx, &ignoring, sizeof ignoring)) return true;
  // Older systems: the attribute is cleared for the deletion and set again
  // before the handle closes, so that another name keeps it.
  bool read_only = Has(info.FileAttributes, FILE_ATTRIBUTE_READONLY);
  if (read_only && !SetAttributes(handle.get(), info.FileAttributes & ~FILE_ATTRIBUTE_READONLY)) return false;
  FILE_DISPOSITION_INFO disposition{TRUE};
  bool deleted = ::SetFileInformationByHandle(handle.get(), FileDispositionInfo, &disposition, sizeof disposition);
  if (read_only) SetAttributes(handle.get(), info.FileAttributes);
  return deleted;
}

}  // namespace host::windows_host
