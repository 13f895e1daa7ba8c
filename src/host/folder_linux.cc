// The entered folder on Linux: an open descriptor, and the directory part of
// the paths that name files in it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/folder.h"
#include "host/internal/context_state.h"
#include "host/lookup.h"
#include "host/path.h"
#include "host/signals.h"
#include "host/internal/host_linux_paths.h"

namespace host {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

}  // namespace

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
  return std::shared_ptr<const TopFolder>(new TopFolder(fd, missing));
}

// The search lists names only: what each file is is asked through the
// handle.
struct TopFolder::Listed {};

TopFolder::TopFolder(long handle, bool missing, std::unique_ptr<Listed> listed)
    : handle_(handle), missing_(missing), listed_(std::move(listed)) {}

bool TopFolder::TellsIdentities() const { return handle_ >= 0; }

std::optional<FileIdentity> TopFolder::IdentityOf(const std::string& below, EntryKind& kind) const {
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
