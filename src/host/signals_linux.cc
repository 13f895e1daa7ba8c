// Linux handling of signals. The handler may only use calls that are safe
// in a signal handler (fstatat, unlinkat, write and _exit) and objects it
// may touch: lock-free atomics, which also keep the run's changes to them
// in the order it makes them, as the handler sees them.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "host/signals.h"

namespace host {

namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> guards{0};   // InterruptGuards alive
std::atomic<int> pending{0};  // the interruption they hold off, or 0

// The work file to remove: its name in an open folder; changed only under a
// guard and while `watching` is false, so the handler never uses it half
// written.
std::atomic<bool> watching{false};
std::atomic<char> work_name[PATH_MAX];
std::atomic<int> work_folder{AT_FDCWD};
std::atomic<dev_t> work_device{0};
std::atomic<ino_t> work_inode{0};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<char>::is_always_lock_free && std::atomic<dev_t>::is_always_lock_free &&
                  std::atomic<ino_t>::is_always_lock_free,
              "a signal handler may touch lock-free atomics only");

void RemoveWorkFile() {
  if (!watching) return;
  char name[PATH_MAX];
  for (std::size_t i = 0; i < sizeof name && (i == 0 || name[i - 1] != '\0'); ++i) name[i] = work_name[i];
  int folder = work_folder;
  struct stat st;
  if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == work_device && st.st_ino == work_inode) {
    ::unlinkat(folder, name, 0);
  }
}

[[noreturn]] void EndInterrupted(int signal) {
  RemoveWorkFile();
  static const char message[] = "Interrupted.\n";
  ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
  static_cast<void>(written);  // nothing more can be done about it
  ::_exit(128 + signal);
}

extern "C" void OnInterrupt(int signal) {
  if (guards > 0) {
    pending = signal;
    return;
  }
  EndInterrupted(signal);
}

void BlockInterrupts() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kInterrupts) sigaddset(&set, signal);
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace

void HandleSignals() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : kInterrupts) sigaddset(&action.sa_mask, signal);
  for (int signal : kInterrupts) {
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

void RemoveOnInterrupt(int folder, const std::string& name, unsigned long long device, unsigned long long inode) {
  InterruptGuard changing;
  watching = false;
  if (name.size() >= PATH_MAX) return;
  work_folder = folder;
  for (std::size_t i = 0; i <= name.size(); ++i) work_name[i] = name.c_str()[i];
  work_device = static_cast<dev_t>(device);
  work_inode = static_cast<ino_t>(inode);
  watching = true;
}

void ForgetFolder(int folder) {
  InterruptGuard changing;
  if (watching && work_folder == folder) watching = false;
}

InterruptGuard::InterruptGuard() { ++guards; }

InterruptGuard::~InterruptGuard() {
  if (--guards > 0 || pending == 0) return;
  // Not in the handler: the report so far can still be handed on.
  BlockInterrupts();
  std::fflush(stdout);
  EndInterrupted(pending);
}

}  // namespace host
