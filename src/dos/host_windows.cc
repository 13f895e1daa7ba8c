// Windows provision of the DOS services, through the wide ("W") functions of
// the Win32 API: the program holds every name as UTF-8, so that any name the
// file system has reaches every rule and message whole, whatever the code
// page. Paths beyond the old 259-character limit take the long-path prefix.
// The file system itself finds names without regard to case and takes drives
// and both separators; the directory search still uses the program's own
// matcher over a plain listing, because the system's patterns also match the
// 8.3 short names ("*.C" would find FOO.CPP).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dos/host.h"
#include "dos/host_windows_paths.h"
#include "dos/hostio.h"
#include "dos/install.h"
#include "dos/path.h"
#include "dos/treewalk.h"
#include "dos/wildcard.h"

namespace dos {

namespace {

bool HasDrive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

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

// A folded name as characters, for the wildcard matcher.
std::u32string FoldedCharacters(const std::string& name) {
  std::wstring folded = FoldCase(Wide(name));
  std::u32string characters;
  for (std::size_t i = 0; i < folded.size(); ++i) {
    char32_t c = folded[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < folded.size() && folded[i + 1] >= 0xDC00 && folded[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (folded[++i] - 0xDC00);
    }
    characters.push_back(c);
  }
  return characters;
}

bool MatchesFolded(const std::string& pattern, const std::string& name) {
  return MatchesWildcard(FoldedCharacters(pattern), FoldedCharacters(name));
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

// The last component of a path, after any drive and directory.
std::string LastComponent(const std::string& path) {
  std::size_t start = path.find_last_of("\\/");
  if (start != std::string::npos) return path.substr(start + 1);
  return HasDrive(path) ? path.substr(2) : path;
}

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

bool Exists(DWORD attributes) { return attributes != INVALID_FILE_ATTRIBUTES; }
bool Has(DWORD attributes, DWORD flag) { return (attributes & flag) != 0; }

// Closes a handle when it goes.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_;
};

// A file on a disk that is not a directory: no console, pipe or port.
bool IsRegularFile(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  return ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) &&
         !Has(info.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
}

// Whether a link (reparse point) leads to a regular file: it is opened
// through, as reading it would be.
bool LinkLeadsToRegularFile(const std::string& path) {
  Handle target(::CreateFileW(HostPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return target.valid() && IsRegularFile(target.get());
}

// What the search lists: ordinary files, neither directories nor hidden or
// system files, and no names beginning with '.', which Linux hides.
bool IsOrdinaryEntry(const std::string& dir, const WIN32_FIND_DATAW& entry) {
  const std::string name = Utf8(entry.cFileName);
  const DWORD excluded = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
  if (name.empty() || name[0] == '.' || Has(entry.dwFileAttributes, excluded) || IsDeviceName(name)) return false;
  if (Has(entry.dwFileAttributes, FILE_ATTRIBUTE_REPARSE_POINT)) return LinkLeadsToRegularFile(dir + name);
  return true;
}

// What a directory holds for the search: its ordinary files, and the
// directories a tree search enters: neither links (reparse points), which
// could lead out of the tree or round in a loop, nor hidden or system ones,
// nor names beginning with '.'.
struct Listing {
  std::vector<std::string> files;
  std::vector<std::string> subdirectories;
};

enum class ListingRead { kRead, kMissing, kUnreadable };

bool IsEnteredDirectory(const WIN32_FIND_DATAW& entry) {
  const DWORD excluded = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  return Has(entry.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY) && !Has(entry.dwFileAttributes, excluded) &&
         entry.cFileName[0] != '.';
}

// Lists `dir`, which is empty, a drive ("C:") or ends in a separator.
ListingRead ListDirectory(const std::string& dir, Listing& listing) {
  WIN32_FIND_DATAW entry;
  HANDLE search = ::FindFirstFileExW(HostPath(dir + "*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return ListingRead::kRead;  // an empty drive root
    return error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY ? ListingRead::kMissing
                                                                     : ListingRead::kUnreadable;
  }
  do {
    if (IsOrdinaryEntry(dir, entry)) listing.files.push_back(Utf8(entry.cFileName));
    if (IsEnteredDirectory(entry)) listing.subdirectories.push_back(Utf8(entry.cFileName));
  } while (::FindNextFileW(search, &entry));
  bool failed = ::GetLastError() != ERROR_NO_MORE_FILES;
  ::FindClose(search);
  return failed ? ListingRead::kUnreadable : ListingRead::kRead;
}

// The deletion that ignores the read-only attribute (Windows 10 1809 and
// later), declared here since the headers offer only what Windows 7 has.
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
struct DispositionInfoEx {
  DWORD Flags;
};
constexpr DWORD kDispositionDelete = 0x1, kDispositionPosixSemantics = 0x2, kDispositionIgnoreReadOnly = 0x10;

// Sets a file's attributes through a handle, its times left as they are.
bool SetAttributes(HANDLE handle, DWORD attributes) {
  FILE_BASIC_INFO info{};
  info.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
  return ::SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info) != 0;
}

// Removes the entry at `path` itself, a file or a link (never what it leads
// to), read-only or not, without changing the attributes that another name
// of the same file (a hard link) shows. A directory stays.
bool DeleteEntry(const std::string& path) {
  Handle handle(::CreateFileW(HostPath(path).c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  FILE_BASIC_INFO info;
  if (!handle.valid() || !::GetFileInformationByHandleEx(handle.get(), FileBasicInfo, &info, sizeof info) ||
      Has(info.FileAttributes, FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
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

// Makes room for a new work file: a regular file or a link there is removed
// (the link itself, never what it leads to); a directory stays and fails.
bool RemoveOldWorkFile(const std::string& path) {
  DWORD attributes = AttributesOf(path);
  if (!Exists(attributes)) return true;
  if (Has(attributes, FILE_ATTRIBUTE_DIRECTORY)) return false;
  return DeleteEntry(path);
}

// The drive and directory of a specification, up to and with its last
// separator: "C:*.c" searches the current directory of drive C.
std::string DirectoryOf(const std::string& spec) {
  std::size_t sep = spec.find_last_of("\\/");
  if (sep == std::string::npos && HasDrive(spec)) sep = 1;
  return sep == std::string::npos ? std::string() : spec.substr(0, sep + 1);
}

bool DirectorySplitsBackWhole(const PathParts& at, const std::string& name) {
  PathParts parts = fnsplit(at.drive + at.dir + name + "/");
  return parts.drive == at.drive && parts.dir == at.dir + name + "/";
}

}  // namespace

namespace windows_host {

std::wstring HostPath(const std::string& path) { return dos::HostPath(path); }

}  // namespace windows_host

std::optional<std::string> FindExisting(const std::string& path) {
  if (path.empty() || !Exists(AttributesOf(path))) return std::nullopt;
  return path;
}

std::string NameKey(const std::string& path) { return Utf8(FoldCase(Wide(path))); }

int findfirst(const std::string& spec, ffblk* block, int /*attrib*/) {
  block->matches.clear();
  block->next = 0;
  std::string dir = DirectoryOf(spec);
  std::string pattern = spec.substr(dir.size());
  PathParts parts = fnsplit(spec);
  Listing listing;
  ListDirectory(dir, listing);
  for (const std::string& entry : listing.files) {
    if (MatchesFolded(pattern, entry) && SplitsBackWhole(parts, entry)) block->matches.push_back(entry);
  }
  std::sort(block->matches.begin(), block->matches.end(), SearchOrderLess);
  if (!HasWildcard(pattern)) KeepOneSpelling(block->matches, pattern);
  return findnext(block);
}

std::vector<std::string> FindInTree(const std::string& spec,
                                    const std::function<void(const std::string&)>& unreadable) {
  std::string dir = DirectoryOf(spec);
  std::string pattern = spec.substr(dir.size());
  PathParts shown = fnsplit(spec);
  std::string spec_dir = shown.dir;
  auto read_level = [&](const std::string& /*below*/, const std::string& prefix, TreeLevel& level) {
    Listing listing;
    ListingRead read = ListDirectory(dir + prefix, listing);
    if (read != ListingRead::kRead) return read == ListingRead::kMissing ? LevelRead::kMissing : LevelRead::kUnreadable;
    shown.dir = spec_dir + prefix;
    for (const std::string& name : listing.files) {
      if (MatchesFolded(pattern, name) && SplitsBackWhole(shown, name)) level.files.push_back(name);
    }
    for (const std::string& sub : listing.subdirectories) {
      if (DirectorySplitsBackWhole(shown, sub)) level.subdirectories.push_back(sub);
    }
    return LevelRead::kRead;
  };
  return WalkTree(pattern, read_level, unreadable);
}

int findnext(ffblk* block) {
  if (block->next >= block->matches.size()) return -1;
  block->ff_name = block->matches[block->next++];
  return 0;
}

std::unique_ptr<TextStream> TextStream::OpenForReading(const std::string& path) {
  if (path.empty() || IsDeviceName(path)) return nullptr;
  return OpenRegular(path);
}

// The file system finds the name in any case itself: nothing to save here.
std::unique_ptr<TextStream> TextStream::OpenListedForReading(const std::string& path) { return OpenForReading(path); }

// Windows reads through a link as the search listed it; `follow_links` is
// not told apart here.
std::unique_ptr<TextStream> TextStream::OpenRegular(const std::string& host, bool /*follow_links*/) {
  Handle handle(::CreateFileW(HostPath(host).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!handle.valid() || !IsRegularFile(handle.get()) || !::GetFileInformationByHandle(handle.get(), &info)) {
    return nullptr;
  }
  std::unique_ptr<TextStream> stream(new TextStream(::HandleToLong(handle.release())));
  // What Windows keeps of a file's permissions: whether it is read-only.
  stream->mode_ = info.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
  return stream;
}

std::unique_ptr<TextStream> TextStream::OpenForWriting(const std::string& path, bool replace_existing) {
  if (path.empty() || IsDeviceName(path)) return nullptr;
  if (replace_existing && !RemoveOldWorkFile(path)) return nullptr;
  // CREATE_NEW fails on anything at the name, a link put there meanwhile too.
  Handle handle(::CreateFileW(HostPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) return nullptr;
  return std::unique_ptr<TextStream>(new TextStream(::HandleToLong(handle.release())));
}

namespace hostio {

// A file is known to the shared stream code by a number: the handle, which
// Windows keeps within 32 bits for exactly such uses.
long Read(int file, char* buffer, std::size_t size) {
  DWORD got = 0;
  DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
  if (!::ReadFile(::LongToHandle(file), buffer, wanted, &got, nullptr)) return -1;
  return static_cast<long>(got);
}

long Write(int file, const char* data, std::size_t size) {
  DWORD put = 0;
  DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
  if (!::WriteFile(::LongToHandle(file), data, wanted, &put, nullptr) || put == 0) return -1;
  return static_cast<long>(put);
}

// A read at an offset moves the file pointer of a handle opened for plain
// reads too: it is put back, so that the stream reading on is not disturbed.
long ReadAt(int file, char* buffer, std::size_t size, long long offset) {
  HANDLE handle = ::LongToHandle(file);
  LARGE_INTEGER zero{}, position{};
  if (!::SetFilePointerEx(handle, zero, &position, FILE_CURRENT)) return -1;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset) & 0xFFFFFFFFULL);
  at.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
  DWORD got = 0;
  DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
  BOOL read = ::ReadFile(handle, buffer, wanted, &got, &at);
  DWORD error = read ? ERROR_SUCCESS : ::GetLastError();
  ::SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
  if (!read) return error == ERROR_HANDLE_EOF ? 0 : -1;
  return static_cast<long>(got);
}

bool Close(int file) { return ::CloseHandle(::LongToHandle(file)) != 0; }

// Windows has no owner or group to give, and the read-only attribute comes
// with the installation (InstallWithBackup): until then the work file can be
// removed like any other.
void GiveOwnerAndMode(int /*file*/, unsigned long /*mode*/, unsigned long /*uid*/, unsigned long /*gid*/) {}

// The installation gives the work file the input's identity, access list
// and attributes with it (InstallWithBackup): nothing to give here.
void GiveAttributesOf(int /*file*/, int /*source*/) {}

}  // namespace hostio

int rename(const std::string& oldpath, const std::string& newpath) {
  if (IsDeviceName(oldpath) || IsDeviceName(newpath)) return -1;
  // Without MOVEFILE_REPLACE_EXISTING the move fails where newpath exists.
  return ::MoveFileExW(HostPath(oldpath).c_str(), HostPath(newpath).c_str(), 0) ? 0 : -1;
}

int remove(const std::string& path) {
  if (IsDeviceName(path)) return -1;
  return DeleteEntry(path) ? 0 : -1;
}

int ClearReadOnly(const std::string& path) {
  DWORD attributes = AttributesOf(path);
  if (!Exists(attributes) || Has(attributes, FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) return -1;
  if (!Has(attributes, FILE_ATTRIBUTE_READONLY)) return 0;
  DWORD cleared = attributes & ~FILE_ATTRIBUTE_READONLY;
  return ::SetFileAttributesW(HostPath(path).c_str(), cleared != 0 ? cleared : FILE_ATTRIBUTE_NORMAL) ? 0 : -1;
}

// Windows has no permission bits; what a file's mode says here is only
// whether it is read-only, which the installation gives (InstallWithBackup).
int CopyPermissions(const std::string& from, const std::string& to) {
  return Exists(AttributesOf(from)) && Exists(AttributesOf(to)) ? 0 : -1;
}

void getdate(date* d) {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  d->da_year = now.wYear;
  d->da_mon = now.wMonth;
  d->da_day = now.wDay;
}

void gettime(time* t) {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  t->ti_hour = now.wHour;
  t->ti_min = now.wMinute;
}

}  // namespace dos

// The C runtime's split of the wide command line, with no wildcard expansion:
// the program matches wildcards itself.
struct WideStartupInfo {
  int newmode;
};
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int expand_wildcards,
                              WideStartupInfo* info);

namespace dos {

// argv has the names through the ANSI code page, where a letter outside it
// is lost; the wide command line has them all.
std::vector<std::string> Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  WideStartupInfo info{0};
  if (__wgetmainargs(&count, &wide, &environment, 0, &info) != 0 || wide == nullptr) {
    return std::vector<std::string>(argv, argv + argc);
  }
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  return arguments;
}

std::string ProgramPath(const char* argv0) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) break;
    if (length < buffer.size()) {
      buffer.resize(length);
      // A program started by a long path is named with the prefix.
      if (buffer.compare(0, 4, L"\\\\?\\") == 0) buffer.erase(0, 4);
      return Utf8(buffer);
    }
    buffer.resize(buffer.size() * 2);  // cut short: try a larger buffer
  }
  return argv0 != nullptr ? argv0 : "";
}

}  // namespace dos

// One path as it is: the file system finds it without regard to case, so on
// Windows a name differing only in letter case is the same file.
namespace dos {

EntryKind ExactEntryKind(const std::string& path) {
  if (IsDeviceName(path)) return EntryKind::kOther;
  DWORD attributes = AttributesOf(path);
  if (!Exists(attributes)) return EntryKind::kNone;
  if (Has(attributes, FILE_ATTRIBUTE_DIRECTORY)) return EntryKind::kDirectory;
  if (Has(attributes, FILE_ATTRIBUTE_REPARSE_POINT)) return EntryKind::kSymbolicLink;
  if (Has(attributes, FILE_ATTRIBUTE_DEVICE)) return EntryKind::kOther;
  return EntryKind::kRegular;
}

int ClearReadOnlyExact(const std::string& path) {
  if (ExactEntryKind(path) != EntryKind::kRegular) return -1;
  return ClearReadOnly(path);
}

int RemoveExact(const std::string& path) {
  EntryKind kind = ExactEntryKind(path);
  if (kind != EntryKind::kRegular && kind != EntryKind::kSymbolicLink) return -1;
  return DeleteEntry(path) ? 0 : -1;
}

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

// A file the run opens never takes the place of a standard stream here, as
// it could on Linux; a missing standard handle is still given the null
// device, so that nothing writes through an unset one.
void OpenClosedStandardStreams() {
  for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    HANDLE current = ::GetStdHandle(which);
    if (current != nullptr && current != INVALID_HANDLE_VALUE) continue;
    HANDLE null_device = ::CreateFileW(L"NUL", which == STD_INPUT_HANDLE ? GENERIC_READ : GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (null_device != INVALID_HANDLE_VALUE) ::SetStdHandle(which, null_device);
  }
}

}  // namespace dos
