// The files of text streams on Linux: opening them, and their plain byte I/O.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/internal/host_linux_paths.h"
#include "host/internal/hostio.h"
#include "host/lookup.h"
#include "host/signals.h"
#include "host/textstream.h"

namespace host {

namespace {

bool IsOrdinaryFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Makes room for a new work file: a regular file or symbolic link there goes
// (written through, it would change every other name of the same file);
// anything else stays and the work file cannot be made.
bool RemoveFormerWorkFile(int folder, const std::string& name) {
  struct stat st;
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return false;
  return ::unlinkat(folder, name.c_str(), 0) == 0;
}

// Gives an open file the permission bits and, where the system allows (as
// root), the owner and group of its source, else the group alone where the
// owner may give it. Set-ID bits on a file of another owner or group would
// run its text with rights its author never had.
void GiveOwnerAndMode(int fd, unsigned long mode, unsigned long uid, unsigned long gid) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return;
  if (st.st_uid != uid || st.st_gid != gid) {
    if (::fchown(fd, static_cast<uid_t>(uid), static_cast<gid_t>(gid)) != 0) {
      ::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(gid));
    }
    if (::fstat(fd, &st) != 0) return;
  }
  if (st.st_uid != uid || st.st_gid != gid) mode &= ~static_cast<unsigned long>(S_ISUID | S_ISGID);
  if ((st.st_mode & 07777) != mode) ::fchmod(fd, static_cast<mode_t>(mode));
}

constexpr const char* kAccessAcl = "system.posix_acl_access";

// The extended attributes a copy carries over, as sed -i does: the user's
// own, the access control list, and the security labels where the system
// lets this user set them. trusted.* is the administrator's.
bool IsCopiedAttribute(const char* name) {
  return std::strncmp(name, "user.", 5) == 0 || std::strcmp(name, kAccessAcl) == 0 ||
         std::strncmp(name, "security.", 9) == 0;
}

// The names of the extended attributes of an open file, each ending in a
// NUL; none where the file system keeps none.
std::vector<char> AttributeNames(int fd) {
  for (;;) {
    ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size <= 0) return {};
    std::vector<char> names(static_cast<std::size_t>(size));
    ssize_t got = ::flistxattr(fd, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return names;
    }
    if (errno != ERANGE) return {};  // ERANGE: it grew meanwhile
  }
}

std::optional<std::vector<char>> AttributeValue(int fd, const char* name) {
  for (;;) {
    ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return std::nullopt;
    std::vector<char> value(static_cast<std::size_t>(size));
    ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return value;
    }
    if (errno != ERANGE) return std::nullopt;
  }
}

// Whatever the file system or the user's rights do not allow is left out
// without a word. An access control list the new file took from its
// directory's default goes where the input has none: it would grant what
// the input does not.
void CopyExtendedAttributes(int fd, int source) {
  bool source_acl = false;
  std::vector<char> names = AttributeNames(source);
  names.push_back('\0');  // so that the last name surely ends
  for (std::size_t at = 0; at + 1 < names.size(); at += std::strlen(names.data() + at) + 1) {
    const char* name = names.data() + at;
    if (!IsCopiedAttribute(name)) continue;
    std::optional<std::vector<char>> value = AttributeValue(source, name);
    if (!value) continue;
    if (std::strcmp(name, kAccessAcl) == 0) source_acl = true;
    ::fsetxattr(fd, name, value->data(), value->size(), 0);
  }
  if (!source_acl) ::fremovexattr(fd, kAccessAcl);
}

// Opens a regular file for reading, with its status in `st`; -1 for
// anything else.
int OpenRegularAt(int folder, const std::string& name, int flags, struct stat& st) {
  int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

}  // namespace

std::unique_ptr<TextStream> TextStream::OpenForReading(const std::string& path) {
  std::optional<std::string> host = FindExisting(path);
  if (!host || !IsOrdinaryFile(*host)) return nullptr;
  return OpenRegular(*host);
}

// The file found is the file read: only its exact name, never another
// spelling, and never through a symbolic link put there since the search.
std::unique_ptr<TextStream> TextStream::OpenListedForReading(Context& context, const std::string& path) {
  std::optional<linux_host::Location> at = linux_host::ExactLocation(context, path);
  if (!at) return nullptr;
  struct stat st;
  int fd = OpenRegularAt(at->folder, at->name, O_NOFOLLOW, st);
  if (fd < 0) return nullptr;
  return std::unique_ptr<TextStream>(new TextStream(fd, st.st_mode & 07777, st.st_uid, st.st_gid));
}

std::unique_ptr<TextStream> TextStream::OpenExactForReading(Context& context, const std::string& path) {
  std::optional<linux_host::Location> at = linux_host::ExactLocation(context, path);
  if (!at) return nullptr;
  struct stat st;
  int fd = OpenRegularAt(at->folder, at->name, 0, st);
  if (fd < 0) return nullptr;
  return std::unique_ptr<TextStream>(new TextStream(fd, st.st_mode & 07777, st.st_uid, st.st_gid));
}

// Without a writer a FIFO would block the open; the entry may also have
// changed since it was looked at, hence the look at what opened. On a
// regular file O_NONBLOCK changes nothing, so it stays set.
std::unique_ptr<TextStream> TextStream::OpenRegular(const std::string& host) {
  struct stat st;
  int fd = OpenRegularAt(AT_FDCWD, host, 0, st);
  if (fd < 0) return nullptr;
  return std::unique_ptr<TextStream>(new TextStream(fd, st.st_mode & 07777, st.st_uid, st.st_gid));
}

std::unique_ptr<TextStream> TextStream::OpenForWriting(Context& context, const std::string& path,
                                                       bool replace_existing) {
  // An interruption between making the file and noting it would leave it.
  InterruptGuard making;
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  // Its owner's alone until it gets the input's permissions (KeepPermissionsOf).
  constexpr mode_t kPrivate = S_IRUSR | S_IWUSR;
  std::optional<linux_host::Location> at = linux_host::ExactLocation(context, path);
  if (!at) return nullptr;
  int fd = ::openat(at->folder, at->name.c_str(), kFlags, kPrivate);
  // Something is there already: a former work file goes, anything else stays.
  if (fd < 0 && errno == EEXIST && replace_existing && RemoveFormerWorkFile(at->folder, at->name)) {
    fd = ::openat(at->folder, at->name.c_str(), kFlags, kPrivate);
  }
  if (fd < 0) return nullptr;
  // Removed by its name in its folder, and only while that still names this
  // very file.
  RemoveOnInterrupt(at->folder, at->name, fd);
  // The text buffer grows to what the file needs, at most about hostio::kStreamBuffer.
  return std::unique_ptr<TextStream>(new TextStream(fd));
}

namespace hostio {

long Read(int file, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(file, buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

long Write(int file, const char* data, std::size_t size) {
  for (;;) {
    ssize_t put = ::write(file, data, size);
    if (put > 0) return put;
    if (put == 0 || errno != EINTR) return -1;
  }
}

long ReadAt(int file, char* buffer, std::size_t size, long long offset) {
  for (;;) {
    ssize_t got = ::pread(file, buffer, size, static_cast<off_t>(offset));
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool Close(int file) { return ::close(file) == 0; }

void GiveOwnerAndMode(int file, unsigned long mode, unsigned long uid, unsigned long gid) {
  host::GiveOwnerAndMode(file, mode, uid, gid);
}

// The attributes first: user.* needs write permission, which the input's
// mode may not give.
void GiveAttributesOf(int file, int source) {
  struct stat st;
  if (::fstat(source, &st) != 0) return;
  CopyExtendedAttributes(file, source);
  host::GiveOwnerAndMode(file, st.st_mode & 07777, st.st_uid, st.st_gid);
}

}  // namespace hostio

}  // namespace host
