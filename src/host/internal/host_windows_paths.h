// What the Windows host's files share (host_windows.cc): names between UTF-8
// and the wide calls, device names, attributes, handles, and the removal of
// one entry.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "host/fileops.h"
#include "host/folder.h"

namespace host {

// What the search through a specification's folder listed of each file it
// found, by its path below the folder as the search gives it: the listing
// tells each entry's attributes and file ID with its name. The folder's
// path (a drive and directory as fnsplit gives them), for an entry the
// search did not list.
struct TopFolder::Listed {
  struct Entry {
    std::optional<FileIdentity> identity;
    EntryKind kind;
  };
  std::string top;
  std::map<std::string, Entry> entries;
};

}  // namespace host

namespace host::windows_host {

std::wstring Wide(const std::string& text);
std::string Utf8(const std::wstring& wide);

// Letters upper-cased as the file system folds them when it compares names:
// one character for one, by the system's own table, the same for every
// language (no linguistic casing).
std::wstring FoldCase(const std::wstring& wide);

// `path` (UTF-8) as the wide calls take it, with the long-path prefix where
// it is too long for the old limit.
std::wstring HostPath(const std::string& path);

// Whether the path's last component names a device (CON, NUL, COM1, ...) in
// any directory and with any extension.
bool IsDeviceName(const std::string& path);

DWORD AttributesOf(const std::string& path);
inline bool Exists(DWORD attributes) { return attributes != INVALID_FILE_ATTRIBUTES; }
inline bool Has(DWORD attributes, DWORD flag) { return (attributes & flag) != 0; }

// What an entry is by its own attributes (GetFileAttributesW's, a
// listing's, or those of a handle opened on the entry itself).
EntryKind KindOf(DWORD attributes);

// A file's identity from its volume's serial number and its file ID; none
// where the file system gives no file IDs (every file ID 0).
std::optional<FileIdentity> IdentityFrom(DWORD volume, std::uint64_t file);

// The identity of the entry at `path` itself (ExactFileIdentity), and in
// `kind`, where given, what it is.
std::optional<FileIdentity> IdentityAt(const std::string& path, EntryKind* kind);
// The identity of the file `path` leads to, links followed
// (LinkedFileIdentity).
std::optional<FileIdentity> LinkedIdentityAt(const std::string& path);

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
  void reset(HANDLE handle) {
    if (valid()) ::CloseHandle(handle_);
    handle_ = handle;
  }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_;
};

// Failures that another program holding the file (an editor, an indexer, a
// virus scanner) causes for a moment, and after which nothing has changed:
// for a rename or replacement (IsPassing), and for an open that shares what
// the holder needs (IsSharingFailure), where a denied access is no holder
// but a folder or the file's permissions.
bool IsPassing(DWORD error);
bool IsSharingFailure(DWORD error);

// Makes `attempt` (true when it worked) again while it fails with an error
// that `passing` accepts, for about a second in all, as long as a scanner
// holds a file: the error of the last attempt, ERROR_SUCCESS when one
// worked.
DWORD WhileHeld(const std::function<bool()>& attempt, bool (*passing)(DWORD) = IsPassing);

// A file on a disk that is not a directory: no console, pipe or port.
bool IsRegularFile(HANDLE handle);

// A file's state (fileops.h) from what the handle calls gave of it.
FileState StateFrom(const BY_HANDLE_FILE_INFORMATION& info, const FILE_BASIC_INFO& basic);

// Sets a file's attributes through a handle, its times left as they are.
bool SetAttributes(HANDLE handle, DWORD attributes);

// A file's identity: its volume's serial number and its file ID there; none
// where the file system gives no file IDs.
struct FileId {
  DWORD volume;
  DWORD high;
  DWORD low;
  bool operator==(const FileId&) const = default;
};
std::optional<FileId> IdOf(HANDLE handle);

// Removes the entry at `path` itself, a file or a link (never what it leads
// to), read-only or not, without changing the attributes that another name
// of the same file (a hard link) shows. A directory or device stays; so
// does any entry but the file `only`, where it is given.
bool DeleteEntry(const std::string& path, const FileId* only = nullptr);

// Interruptions (signals_windows.cc). Ends the run as an interruption does,
// where one has come and no InterruptGuard holds it off; every call of the
// run on the host that may take a while passes here.
void EndIfInterrupted();
// Waits for `object` as WaitForSingleObject does, ending the run when an
// interruption comes meanwhile.
DWORD WaitUnlessInterrupted(HANDLE object);
// The work file an interruption removes, just made at `path` and open as
// `file`; one at a time. ClosingFile: its stream lets go of a handle.
void RemoveOnInterrupt(const std::string& path, HANDLE file);
void ClosingFile(HANDLE file);

}  // namespace host::windows_host
