// The files of text streams on Linux: opening them, and their plain byte I/O.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/internal/context_state.h"
#include "host/internal/host_linux_paths.h"
#include "host/internal/hostio.h"
#include "host/lookup.h"
#include "host/signals.h"
#include "host/links.h"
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

hostio::Owner OwnerOf(const struct stat& st) { return hostio::Owner{st.st_mode & 07777, st.st_uid, st.st_gid}; }

// Gives an open file, whose own permissions and owner are `own`, the
// permission bits and, where the system allows (as root), the owner and
// group `wanted`, else the group alone where the owner may give it. Set-ID
// bits on a file of another owner or group would run its text with rights
// its author never had.
void GiveOwnerAndMode(int fd, hostio::Owner& own, const hostio::Owner& wanted) {
  unsigned long mode = wanted.mode;
  if (own.uid != wanted.uid || own.gid != wanted.gid) {
    if (::fchown(fd, static_cast<uid_t>(wanted.uid), static_cast<gid_t>(wanted.gid)) == 0) {
      own.uid = wanted.uid;
      own.gid = wanted.gid;
    } else {
      ::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(wanted.gid));
      // Which of the two the system took, and what it did to the mode.
      struct stat st;
      if (::fstat(fd, &st) != 0) return;
      own = OwnerOf(st);
    }
  }
  if (own.uid != wanted.uid || own.gid != wanted.gid) mode &= ~static_cast<unsigned long>(S_ISUID | S_ISGID);
  if (own.mode != mode && ::fchmod(fd, static_cast<mode_t>(mode)) == 0) own.mode = mode;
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
// directory's default (`own.inherited_acl`) goes where the input has none:
// it would grant what the input does not. The names listed when the file
// was made for `source` are not listed again.
void CopyExtendedAttributes(int fd, int source, const hostio::Owner& own) {
  bool source_acl = false;
  std::vector<char> names = own.listed_from == source ? own.listed_names : AttributeNames(source);
  names.push_back('\0');  // so that the last name surely ends
  for (std::size_t at = 0; at + 1 < names.size(); at += std::strlen(names.data() + at) + 1) {
    const char* name = names.data() + at;
    if (!IsCopiedAttribute(name)) continue;
    std::optional<std::vector<char>> value = AttributeValue(source, name);
    if (!value) continue;
    if (std::strcmp(name, kAccessAcl) == 0) source_acl = true;
    ::fsetxattr(fd, name, value->data(), value->size(), 0);
  }
  if (!source_acl && own.inherited_acl) ::fremovexattr(fd, kAccessAcl);
}

bool HasCopiedAttribute(const std::vector<char>& names) {
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
    // A name cut short (the list changed as it was read) counts as one.
    if (std::memchr(names.data() + at, '\0', names.size() - at) == nullptr) return true;
    if (IsCopiedAttribute(names.data() + at)) return true;
  }
  return false;
}

// Opens a regular file for reading, with its status in `st`; -1 for
// anything else. The status through fstatat, as StateOfOpen takes it: the
// two are compared.
int OpenRegularAt(int folder, const std::string& name, int flags, struct stat& st) {
  int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags);
  if (fd < 0) return -1;
  if (::fstatat(fd, "", &st, AT_EMPTY_PATH) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

// Whether a file made in the folder of `at` takes an access control list
// from the folder's default: asked once per entered folder, kept in the
// context; of any other folder, each time.
bool FolderHasDefaultAcl(Context& context, const linux_host::Location& at) {
  constexpr const char* kDefaultAcl = "system.posix_acl_default";
  Context::State& state = context.state();
  bool entered = at.folder >= 0 && at.folder == state.entered_fd;
  if (entered && state.entered_default_acl) return *state.entered_default_acl;
  ssize_t size;
  if (at.folder == AT_FDCWD) {
    std::size_t slash = at.name.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : at.name.substr(0, slash);
    size = ::getxattr(dir.c_str(), kDefaultAcl, nullptr, 0);
  } else {
    size = ::fgetxattr(at.folder, kDefaultAcl, nullptr, 0);
  }
  // Where the question fails for another reason than "none", the list is
  // taken away as before: better one call too many than a right too many.
  bool has = size > 0 || (size < 0 && errno != ENODATA && errno != ENOTSUP);
  if (entered) state.entered_default_acl = has;
  return has;
}

// The owner and group a file made in the folder of `at` takes, where they
// are sure: the run's user, and its group where that is also the folder's
// (a folder with the set-group-ID bit, or on a file system mounted to do
// so, gives its own); asked once per run and per entered folder. Nothing
// outside the entered folder.
std::optional<std::pair<unsigned long, unsigned long>> NewFileOwner(Context& context,
                                                                    const linux_host::Location& at) {
  Context::State& state = context.state();
  if (at.folder < 0 || at.folder != state.entered_fd) return std::nullopt;
  if (!state.run_user) state.run_user = std::pair<unsigned long, unsigned long>{::geteuid(), ::getegid()};
  if (!state.entered_group) {
    struct stat folder;
    if (::fstat(at.folder, &folder) != 0) return std::nullopt;
    state.entered_group = folder.st_gid;
  }
  if (*state.entered_group != state.run_user->second) return std::nullopt;
  return state.run_user;
}

// Whether a file made in the folder of `at` to take the permissions
// `wanted` of a file whose extended attributes are `names` may have its
// permission bits from its making on: only where those bits alone say who
// may read either file, so that no one who may not read the input can open
// the new file meanwhile and keep it open. Not where the folder gives new
// files an access list (`inherited_acl`), nor where the input has an access
// list (its group bits are then a mask), a security label or any other
// attribute given after the making (user.* needs the owner's write
// permission, which its bits may not give), nor set-ID bits, nor an owner or
// group other than the new file's. The status taken at the making shows
// the bits the open gave under the umask; where they fall short, they are
// given afterwards, as for a file made private.
bool MayBeMadeWithModeOf(Context& context, const linux_host::Location& at, const hostio::Owner& wanted,
                         bool inherited_acl, const std::vector<char>& names) {
  if (inherited_acl || (wanted.mode & 07000) != 0 || HasCopiedAttribute(names)) return false;
  std::optional<std::pair<unsigned long, unsigned long>> owner = NewFileOwner(context, at);
  return owner && owner->first == wanted.uid && owner->second == wanted.gid;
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
  return OpenedAt(at->folder, at->name, O_NOFOLLOW);
}

std::unique_ptr<TextStream> TextStream::OpenExactForReading(Context& context, const std::string& path) {
  std::optional<linux_host::Location> at = linux_host::ExactLocation(context, path);
  if (!at) return nullptr;
  return OpenedAt(at->folder, at->name, 0);
}

// Without a writer a FIFO would block the open; the entry may also have
// changed since it was looked at, hence the look at what opened. On a
// regular file O_NONBLOCK changes nothing, so it stays set.
std::unique_ptr<TextStream> TextStream::OpenRegular(const std::string& host) { return OpenedAt(AT_FDCWD, host, 0); }

// The stream knows the file's status from the open on.
std::unique_ptr<TextStream> TextStream::OpenedAt(int folder, const std::string& name, int flags) {
  struct stat st;
  int fd = OpenRegularAt(folder, name, flags, st);
  if (fd < 0) return nullptr;
  std::unique_ptr<TextStream> stream(new TextStream(fd, st.st_mode & 07777, st.st_uid, st.st_gid));
  stream->opened_ = linux_host::StateOf(st);
  return stream;
}

std::unique_ptr<TextStream> TextStream::OpenForWriting(Context& context, const std::string& path,
                                                       bool replace_existing, const TextStream* like,
                                                       const FileState* former) {
  // An interruption between making the file and noting it would leave it.
  InterruptGuard making;
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  // Its owner's alone until it gets the input's permissions (KeepPermissionsOf),
  // unless it may have them from the start.
  constexpr mode_t kPrivate = S_IRUSR | S_IWUSR;
  std::optional<linux_host::Location> at = linux_host::ExactLocation(context, path);
  if (!at) return nullptr;
  hostio::Owner made;
  made.inherited_acl = FolderHasDefaultAcl(context, *at);
  mode_t mode = kPrivate;
  if (like != nullptr && like->file_ != hostio::kNoFile) {
    made.listed_from = like->file_;
    made.listed_names = AttributeNames(like->file_);
    hostio::Owner wanted{like->mode_, like->uid_, like->gid_};
    if (MayBeMadeWithModeOf(context, *at, wanted, made.inherited_acl, made.listed_names)) {
      mode = static_cast<mode_t>(like->mode_);
    }
  }
  int fd = ::openat(at->folder, at->name.c_str(), kFlags, mode);
  // Something is there already, which the caller asks about again: what
  // the folder's listing showed is no longer taken as known (MayExist).
  if (fd < 0 && errno == EEXIST && !replace_existing) ForgetListing(context);
  // Something is there already: a former work file goes, anything else stays.
  if (fd < 0 && errno == EEXIST && replace_existing &&
      (former ? RemoveExactIfStill(context, path, *former) : RemoveFormerWorkFile(at->folder, at->name))) {
    fd = ::openat(at->folder, at->name.c_str(), kFlags, mode);
  }
  if (fd < 0) return nullptr;
  // Asked once: what the new file is, for its removal on an interruption,
  // and its owner and permissions, for KeepPermissionsOf.
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::unlinkat(at->folder, at->name.c_str(), 0);
    ::close(fd);
    return nullptr;
  }
  // Removed by its name in its folder, and only while that still names this
  // very file.
  RemoveOnInterrupt(at->folder, at->name, st.st_dev, st.st_ino);
  // The text buffer grows to what the file needs, at most about hostio::kStreamBuffer.
  std::unique_ptr<TextStream> stream(new TextStream(fd));
  hostio::Owner own = OwnerOf(st);
  made.mode = own.mode;
  made.uid = own.uid;
  made.gid = own.gid;
  stream->own_ = std::move(made);
  return stream;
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

void StartWriteback(int file) { ::sync_file_range(file, 0, 0, SYNC_FILE_RANGE_WRITE); }

// A write by a process that may not keep them clears a file's set-ID bits,
// and nothing else of its permissions: only a file given such bits is
// looked at again.
void GiveOwnerAndMode(int file, const Owner& own, const Owner& wanted) {
  if ((own.mode & (S_ISUID | S_ISGID)) == 0) return;
  struct stat st;
  if (::fstat(file, &st) != 0) return;
  Owner now = OwnerOf(st);
  host::GiveOwnerAndMode(file, now, wanted);
}

// The attributes first: user.* needs write permission, which the input's
// mode may not give.
void GiveAttributesOf(int file, Owner& own, int source, const Owner& wanted) {
  CopyExtendedAttributes(file, source, own);
  host::GiveOwnerAndMode(file, own, wanted);
}

}  // namespace hostio

}  // namespace host
