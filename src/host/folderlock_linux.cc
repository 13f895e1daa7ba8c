// The folder lock on Linux: flock on the folder's open descriptor, let go
// when it is closed (and so also when the process ends, however it ends).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "host/folderlock.h"
#include "host/internal/context_state.h"
#include "host/internal/host_linux_paths.h"

namespace host {

std::unique_ptr<FolderLock> FolderLock::Take(Context& context, const std::string& dir,
                                             const std::function<void()>& waiting) {
  std::optional<linux_host::Location> at = linux_host::ExactLocation(context, dir + ".");
  if (!at) return nullptr;
  // A descriptor of its own: the lock belongs to the open folder it was taken on.
  int fd = ::openat(at->folder, at->name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::unique_ptr<FolderLock> lock(new FolderLock(fd, context));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return nullptr;
    waiting();
    while (::flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) return nullptr;
    }
  }
  Context::State& state = context.state();
  if (at->folder == state.entered_fd && at->folder >= 0 && at->name == ".") state.entered_lock = lock.get();
  return lock;
}

FolderLock::~FolderLock() {
  // What was listed under the lock is no longer known once another run may
  // change the folder.
  Context::State& state = context_.state();
  if (state.entered_lock == this) {
    state.entered_lock = nullptr;
    state.entered_backup_names.reset();
  }
  ::close(static_cast<int>(handle_));
}

}  // namespace host
