// The entered folder on Linux: an open descriptor, and the directory part of
// the paths that name files in it.
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>

#include "host/folder.h"
#include "host/internal/context_state.h"
#include "host/lookup.h"
#include "host/path.h"
#include "host/signals.h"
#include "host/internal/host_linux_paths.h"

namespace host {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// A mount point as the system's table of mounts writes it: a space, tab,
// newline or backslash as three octal digits after a backslash.
std::string Unescaped(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// Whether something is mounted on a name in the folder at `path`: its
// listing then shows the entry it covers, not what the name leads to.
// True where the table of mounts cannot be read.
bool HoldsMountPoint(const std::string& path) {
  std::FILE* mounts = std::fopen("/proc/self/mountinfo", "re");
  if (mounts == nullptr) return true;
  bool holds = false;
  char* line = nullptr;
  std::size_t size = 0;
  while (!holds && ::getline(&line, &size, mounts) >= 0) {
    // The fifth field is the mount point.
    std::string text(line);
    std::size_t at = 0;
    for (int field = 0; field < 4 && at != std::string::npos; ++field) {
      at = text.find(' ', at);
      if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) {
      holds = true;
      break;
    }
    std::string point = Unescaped(text.substr(at, text.find(' ', at) - at));
    std::size_t slash = point.rfind('/');
    holds = slash != std::string::npos && point.size() > 1 &&
            point.compare(0, slash == 0 ? 1 : slash, path) == 0 && (slash == 0 ? 1 : slash) == path.size();
  }
  std::free(line);
  std::fclose(mounts);
  return holds;
}

// Whether the listing of the open folder `fd` tells each entry's own inode
// number and type, as a look at it would: on file systems known to give
// them (ext2 to ext4, XFS, Btrfs, tmpfs), in a folder with nothing mounted
// on a name in it. Its device into `volume`.
bool ListingTellsIdentities(int fd, std::uint64_t& volume) {
  struct statfs fs;
  struct stat st;
  if (::fstatfs(fd, &fs) != 0 || ::fstat(fd, &st) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
      break;
    default:
      return false;
  }
  char path[PATH_MAX + 1];
  ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, PATH_MAX);
  if (length <= 0 || path[0] != '/') return false;
  volume = static_cast<std::uint64_t>(st.st_dev);
  return !HoldsMountPoint(std::string(path, static_cast<std::size_t>(length)));
}

EntryKind KindOfType(unsigned char type) {
  switch (type) {
    case DT_REG:
      return EntryKind::kRegular;
    case DT_DIR:
      return EntryKind::kDirectory;
    case DT_LNK:
      return EntryKind::kSymbolicLink;
    default:
      return EntryKind::kOther;
  }
}

}  // namespace

std::uint64_t TopFolder::Listed::HashOf(const std::string& name) { return std::hash<std::string>()(name); }

void TopFolder::Listed::Note(const linux_host::DirectoryEntry& entry) {
  if (!tells_identities || entry.type == DT_UNKNOWN) return;
  entries.push_back(Entry{HashOf(entry.name), entry.inode, KindOfType(entry.type)});
  sorted = false;
}

void TopFolder::Listed::Seal() {
  std::sort(entries.begin(), entries.end());
  entries.shrink_to_fit();
  sorted = true;
}

const TopFolder::Listed::Entry* TopFolder::Listed::Find(const std::string& name) {
  if (!sorted) Seal();
  Entry key{HashOf(name), 0, EntryKind::kNone};
  auto [first, last] = std::equal_range(entries.begin(), entries.end(), key);
  return last - first == 1 ? &*first : nullptr;
}

int linux_host::OpenFolderBelow(int from, const std::string& below) {
  // The first folder is opened straight from `from`; `from` itself gets a
  // descriptor of its own only where nothing lies below it.
  int fd = -1;
  std::size_t start = 0;
  while (start < below.size()) {
    std::size_t end = below.find_first_of("/\\", start);
    if (end == std::string::npos) end = below.size();
    if (end > start) {
      int next = ::openat(fd >= 0 ? fd : from, below.substr(start, end - start).c_str(), kFolderFlags | O_NOFOLLOW);
      if (fd >= 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
      }
      if (next < 0) return -1;
      fd = next;
    }
    start = end + 1;
  }
  return fd >= 0 ? fd : ::openat(from, ".", kFolderFlags);
}

std::optional<linux_host::Location> linux_host::ExactLocation(Context& context, const std::string& path) {
  const Context::State& entered = context.state();
  std::size_t sep = LastSeparator(path);
  std::size_t start = sep == std::string::npos ? 0 : sep + 1;
  if (entered.entered_by != nullptr && path.compare(0, start, entered.entered_dir) == 0 &&
      entered.entered_dir.size() == start) {
    if (entered.entered_fd < 0 || start == path.size()) return std::nullopt;
    return Location{entered.entered_fd, path.substr(start)};
  }
  std::optional<std::string> host = ExactHostPath(context, path);
  if (!host) return std::nullopt;
  return Location{AT_FDCWD, *host};
}

std::shared_ptr<const TopFolder> TopFolder::Open(const std::string& top) {
  int fd = -1;
  errno = ENOENT;
  if (top.empty()) {
    fd = ::open(".", kFolderFlags);
  } else if (!HasDrive(top)) {
    std::optional<std::string> found = top.size() == 1 ? std::optional<std::string>(top)
                                                        : FindExisting(top.substr(0, top.size() - 1));
    if (found) fd = ::open(found->c_str(), kFolderFlags);
  }
  bool missing = fd < 0 && (errno == ENOENT || errno == ENOTDIR);
  std::unique_ptr<Listed> listed(new Listed);
  listed->tells_identities = fd >= 0 && ListingTellsIdentities(fd, listed->volume);
  return std::shared_ptr<const TopFolder>(new TopFolder(fd, missing, std::move(listed)));
}

TopFolder::TopFolder(long handle, bool missing, std::unique_ptr<Listed> listed)
    : handle_(handle), missing_(missing), listed_(std::move(listed)) {}

bool TopFolder::TellsIdentities() const { return handle_ >= 0; }

std::optional<FileIdentity> TopFolder::IdentityOf(const std::string& below, EntryKind& kind) const {
  // As the search listed it, where the listing tells it.
  if (const Listed::Entry* entry = listed_ ? listed_->Find(below) : nullptr) {
    kind = entry->kind;
    return FileIdentity{listed_->volume, entry->inode};
  }
  kind = EntryKind::kNone;
  struct stat st;
  if (handle_ < 0 ||
      ::fstatat(static_cast<int>(handle_), linux_host::ToHostSeparators(below).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::nullopt;
  }
  kind = S_ISREG(st.st_mode)   ? EntryKind::kRegular
         : S_ISDIR(st.st_mode) ? EntryKind::kDirectory
         : S_ISLNK(st.st_mode) ? EntryKind::kSymbolicLink
                               : EntryKind::kOther;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<FileIdentity> TopFolder::TargetIdentityOf(const std::string& below) const {
  struct stat st;
  if (handle_ < 0 || ::fstatat(static_cast<int>(handle_), below.c_str(), &st, 0) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

void TopFolder::ListingDone() const {
  if (!listed_) return;
  listed_->entries.clear();
  listed_->entries.shrink_to_fit();
}

TopFolder::~TopFolder() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

std::unique_ptr<Folder> Folder::Enter(Context& context, const TopFolder& top, const std::string& top_path,
                                      const std::string& below) {
  std::unique_ptr<Folder> folder(new Folder(context));
  Context::State& entered = context.state();
  if (entered.entered_fd >= 0) {
    ForgetFolder(entered.entered_fd);
    ::close(entered.entered_fd);
  }
  entered.entered_by = folder.get();
  entered.entered_default_acl.reset();
  entered.entered_group.reset();
  entered.entered_name_rights.reset();
  entered.entered_lock = nullptr;
  entered.entered_backup_names.reset();
  entered.entered_dir = top_path + below;
  entered.entered_fd = top.handle() >= 0 ? linux_host::OpenFolderBelow(static_cast<int>(top.handle()), below) : -1;
  return folder;
}

Folder::~Folder() {
  Context::State& entered = context_.state();
  if (entered.entered_by != this) return;  // another folder was entered since
  if (entered.entered_fd >= 0) {
    ForgetFolder(entered.entered_fd);
    ::close(entered.entered_fd);
  }
  entered.entered_by = nullptr;
  entered.entered_dir.clear();
  entered.entered_fd = -1;
  entered.entered_default_acl.reset();
  entered.entered_group.reset();
  entered.entered_name_rights.reset();
  entered.entered_lock = nullptr;
  entered.entered_backup_names.reset();
}

}  // namespace host
