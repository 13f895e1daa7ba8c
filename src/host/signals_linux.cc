// Linux handling of signals. The handler may only use calls that are safe
// in a signal handler: fstatat, unlinkat, write and _exit.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "host/signals.h"

namespace host {

namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t guards = 0;   // InterruptGuards alive
volatile sig_atomic_t pending = 0;  // the interruption they hold off, or 0

// The work file to remove: its name in an open folder; changed only under a
// guard, so the handler never sees it half written.
char work_name[PATH_MAX];
int work_folder = AT_FDCWD;
bool watching = false;
dev_t work_device;
ino_t work_inode;

void RemoveWorkFile() {
  struct stat st;
  if (watching && ::fstatat(work_folder, work_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == work_device &&
      st.st_ino == work_inode) {
    ::unlinkat(work_folder, work_name, 0);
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
  if (name.size() >= sizeof work_name) return;
  work_folder = folder;
  std::memcpy(work_name, name.c_str(), name.size() + 1);
  work_device = static_cast<dev_t>(device);
  work_inode = static_cast<ino_t>(inode);
  watching = true;
}

void ForgetFolder(int folder) {
  InterruptGuard changing;
  if (watching && work_folder == folder) watching = false;
}

InterruptGuard::InterruptGuard() { guards = guards + 1; }

InterruptGuard::~InterruptGuard() {
  guards = guards - 1;
  if (guards > 0 || pending == 0) return;
  // Not in the handler: the report so far can still be handed on.
  BlockInterrupts();
  std::fflush(stdout);
  EndInterrupted(pending);
}

}  // namespace host
