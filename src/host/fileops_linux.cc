// Operations on one file on Linux.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "host/fileops.h"
#include "host/internal/host_linux_paths.h"

namespace host {

namespace {

// The lstat of the exact path, or nothing when no entry is there.
std::optional<struct stat> ExactStatus(Context& context, const std::string& path, linux_host::Location& at) {
  // The path becomes a folder descriptor and the last component as spelled; `at` is filled only
  // when this succeeds, and callers use it only after a status came back.
  std::optional<linux_host::Location> found = linux_host::ExactLocation(context, path);
  if (!found) return std::nullopt;
  at = *found;
  struct stat st;
  // AT_SYMLINK_NOFOLLOW makes a link, even a dangling one, answer as itself; any failure, such as
  // no entry by that exact name, reads as nothing.
  if (::fstatat(at.folder, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return st;
}

// Nothing maps to kNone; a FIFO, device or socket falls through to kOther.
EntryKind KindOf(const std::optional<struct stat>& st) {
  if (!st) return EntryKind::kNone;
  if (S_ISREG(st->st_mode)) return EntryKind::kRegular;
  if (S_ISDIR(st->st_mode)) return EntryKind::kDirectory;
  if (S_ISLNK(st->st_mode)) return EntryKind::kSymbolicLink;
  return EntryKind::kOther;
}

}  // namespace

EntryKind ExactEntryKind(Context& context, const std::string& path) {
  linux_host::Location at;
  return KindOf(ExactStatus(context, path, at));
}

std::optional<FileIdentity> ExactFileIdentity(Context& context, const std::string& path, EntryKind* kind) {
  linux_host::Location at;
  std::optional<struct stat> st = ExactStatus(context, path, at);
  // The kind is written before the early return, so a missing entry still reports kNone.
  if (kind != nullptr) *kind = KindOf(st);
  if (!st) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st->st_dev), static_cast<std::uint64_t>(st->st_ino)};
}

std::optional<FileIdentity> LinkedFileIdentity(Context& context, const std::string& path) {
  std::optional<linux_host::Location> at = linux_host::ExactLocation(context, path);
  struct stat st;
  // Flags 0 follow links, so a dangling link gives nothing here even though ExactFileIdentity
  // would answer for it.
  if (!at || ::fstatat(at->folder, at->name.c_str(), &st, 0) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// The change time is ctime in nanoseconds: 5 s and 250 ns give 5000000250, and attribute changes
// count as well as writes.
FileState linux_host::StateOf(const struct stat& st) {
  return FileState{FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)},
                   static_cast<long long>(st.st_size),
                   static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec};
}

std::optional<FileState> ExactFileState(Context& context, const std::string& path) {
  linux_host::Location at;
  std::optional<struct stat> st = ExactStatus(context, path, at);
  if (!st) return std::nullopt;
  return linux_host::StateOf(*st);
}

// Through fstatat, as ExactFileState: the two are compared, and a library
// that fakes the clock (libfaketime) changes the times fstat gives.
std::optional<FileState> StateOfOpen(hostio::File file) {
  struct stat st;
  // An empty name with AT_EMPTY_PATH asks about the descriptor itself.
  if (::fstatat(file, "", &st, AT_EMPTY_PATH) != 0) return std::nullopt;
  return linux_host::StateOf(st);
}

int RemoveExact(Context& context, const std::string& path) {
  linux_host::Location at;
  std::optional<struct stat> st = ExactStatus(context, path, at);
  // Directories, FIFOs and missing names return -1 untouched; unlinkat with flags 0 removes a link
  // itself, never its target.
  if (!st || !(S_ISREG(st->st_mode) || S_ISLNK(st->st_mode))) return -1;
  return ::unlinkat(at.folder, at.name.c_str(), 0);
}

}  // namespace host
