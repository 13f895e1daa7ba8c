// The rights of this process on Linux, asked of the entered folder's handle
// where the path lies in it.
#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include "host/internal/host_linux_paths.h"
#include "host/rights.h"

namespace host {

namespace {

using linux_host::Location;

// The folder of a file's location, as a folder and a name relative to it.
Location FolderOf(const Location& file) {
  if (file.folder != AT_FDCWD) return {file.folder, "."};
  std::size_t slash = file.name.rfind('/');
  if (slash == std::string::npos) return {AT_FDCWD, "."};
  return {AT_FDCWD, slash == 0 ? "/" : file.name.substr(0, slash)};
}

bool FolderWritable(const Location& folder) {
  if (::faccessat(folder.folder, folder.name.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  struct statvfs fs{};
  // The entered folder is asked through the handle held for it.
  if (folder.folder != AT_FDCWD && folder.name == ".") {
    return !(::fstatvfs(folder.folder, &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0);
  }
  int fd = ::openat(folder.folder, folder.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;  // the access test above has answered
  bool read_only = ::fstatvfs(fd, &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
  ::close(fd);
  return !read_only;
}

// Immutable and append-only files can be neither renamed nor linked.
bool Unalterable(const Location& file) {
  int fd = ::openat(file.folder, file.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  int flags = 0;
  bool unalterable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
  ::close(fd);
  return unalterable;
}

// fs.protected_hardlinks: on where it cannot be read, as by default.
bool HardLinksProtected() {
  std::ifstream setting("/proc/sys/fs/protected_hardlinks");
  int value = 1;
  setting >> value;
  return value != 0;
}

}  // namespace

bool MayCreateBeside(Context& context, const std::string& path) {
  std::optional<Location> file = linux_host::ExactLocation(context, path);
  return file && FolderWritable(FolderOf(*file));
}

bool MayRenameOrReplace(Context& context, const std::string& path) {
  std::optional<Location> file = linux_host::ExactLocation(context, path);
  if (!file) return false;
  Location folder = FolderOf(*file);
  // An append-only folder takes new names but gives none up.
  if (!FolderWritable(folder) || Unalterable(folder)) return false;
  struct stat folder_stat {};
  struct stat file_stat {};
  if (::fstatat(folder.folder, folder.name.c_str(), &folder_stat, 0) != 0) return true;
  if (::fstatat(file->folder, file->name.c_str(), &file_stat, AT_SYMLINK_NOFOLLOW) != 0) return true;
  uid_t self = ::geteuid();
  bool sticky = (folder_stat.st_mode & S_ISVTX) != 0;
  if (sticky && self != 0 && file_stat.st_uid != self && folder_stat.st_uid != self) return false;
  return !Unalterable(*file);
}

bool MayLink(Context& context, const std::string& path) {
  std::optional<Location> file = linux_host::ExactLocation(context, path);
  if (!file || Unalterable(*file)) return false;
  struct stat file_stat {};
  if (::fstatat(file->folder, file->name.c_str(), &file_stat, AT_SYMLINK_NOFOLLOW) != 0) return true;
  uid_t self = ::geteuid();
  if (!HardLinksProtected() || self == 0 || file_stat.st_uid == self) return true;
  return S_ISREG(file_stat.st_mode) &&
         ::faccessat(file->folder, file->name.c_str(), R_OK | W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

// The file system's own answer, as the making of a file there would meet
// it: the folder's lookup of the name refuses it.
bool NameTooLong(Context& context, const std::string& path) {
  std::optional<Location> file = linux_host::ExactLocation(context, path);
  struct stat st {};
  return file && ::fstatat(file->folder, file->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENAMETOOLONG;
}

}  // namespace host
