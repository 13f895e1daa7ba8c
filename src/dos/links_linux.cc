// Second names and one-step renames on Linux.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>

#include "dos/host_linux_paths.h"
#include "dos/links.h"

namespace dos {

namespace {

// The errors of a file system without hard links (vfat: EPERM), or of one
// that refuses this link (an immutable file, protected_hardlinks: EPERM).
bool LinkRefused(int error) {
  // EXDEV is a link across file systems and EMLINK a file with too many links. All of these mean a
  // second name cannot be made here, as opposed to an ordinary failure.
  return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK || error == EXDEV;
}

// With flags 0, linkat links a symbolic link `from` itself, not what it points to.
LinkMade Link(const std::string& from, const std::string& to) {
  if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) return LinkMade::kMade;
  // errno is read at once, before any other call can change it.
  return LinkRefused(errno) ? LinkMade::kNotSupported : LinkMade::kFailed;
}

// Six letters or digits, different on each call and in each process.
std::string FreshSuffix() {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static unsigned long long state = 0;
  // A zero state means not yet seeded. Seeding happens on the first call, and later calls carry on
  // the same sequence.
  if (state == 0) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The process id goes into the high half, so two processes started in the same nanosecond
    // still start from different states.
    state = static_cast<unsigned long long>(now.tv_nsec) ^ (static_cast<unsigned long long>(::getpid()) << 32) ^
            static_cast<unsigned long long>(now.tv_sec);
  }
  std::string suffix;
  for (int i = 0; i < 6; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // Uses the upper bits of the state; sizeof - 1 leaves out the terminating NUL, so the index
    // runs from 0 to 61.
    suffix += kLetters[(state >> 33) % (sizeof kLetters - 1)];
  }
  return suffix;
}

}  // namespace

LinkMade LinkExact(const std::string& from, const std::string& to) {
  std::optional<std::string> source = linux_host::ExactHostPath(from);
  std::optional<std::string> target = linux_host::ExactHostPath(to);
  if (!source || !target) return LinkMade::kFailed;
  return Link(*source, *target);
}

// For near "sub\\a.c" the link is made at the host path's directory as ".a.c.Ab3xYz", and `made`
// becomes "sub\\.a.c.Ab3xYz", written as the caller wrote near.
LinkMade LinkToFreshName(const std::string& from, const std::string& near, std::string& made) {
  std::optional<std::string> source = linux_host::ExactHostPath(from);
  std::optional<std::string> beside = linux_host::ExactHostPath(near);
  if (!source || !beside) return LinkMade::kFailed;
  // The caller's path may use either separator, while the host path uses only '/'.
  std::size_t slash = near.find_last_of("\\/");
  std::string dir = slash == std::string::npos ? std::string() : near.substr(0, slash + 1);
  std::size_t host_slash = beside->rfind('/');
  std::string host_dir = host_slash == std::string::npos ? std::string() : beside->substr(0, host_slash + 1);
  std::string last = near.substr(dir.size());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "." + last + "." + FreshSuffix();
    LinkMade result = Link(*source, host_dir + name);
    // Only a name already taken is tried again, up to 100 times. Any other result, including
    // kNotSupported, is returned at once.
    if (result == LinkMade::kFailed && errno == EEXIST) continue;
    // `made` is written only when a link was made.
    if (result == LinkMade::kMade) made = dir + name;
    return result;
  }
  return LinkMade::kFailed;
}

int RenameExact(const std::string& from, const std::string& to) {
  std::optional<std::string> source = linux_host::ExactHostPath(from);
  std::optional<std::string> target = linux_host::ExactHostPath(to);
  if (!source || !target) return -1;
  // RENAME_NOREPLACE makes the rename fail when `to` exists, instead of replacing it.
  if (::renameat2(AT_FDCWD, source->c_str(), AT_FDCWD, target->c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only a file system that does not take the flag reaches the link fallback; any other failure,
  // such as EEXIST, returns -1.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // File systems without RENAME_NOREPLACE: link() refuses an existing name.
  if (::link(source->c_str(), target->c_str()) != 0) return -1;
  // The fallback is two steps, and between them both names name the file.
  return ::unlink(source->c_str()) == 0 ? 0 : -1;
}

int RenameReplacing(const std::string& from, const std::string& to) {
  std::optional<std::string> source = linux_host::ExactHostPath(from);
  std::optional<std::string> target = linux_host::ExactHostPath(to);
  if (!source || !target) return -1;
  struct stat st;
  // A missing target is renamed onto. A directory is refused; lstat sees a symbolic link to a
  // directory as a link, so such a link is replaced.
  if (::lstat(target->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return -1;
  return ::rename(source->c_str(), target->c_str()) == 0 ? 0 : -1;
}

Exchange ExchangeExact(const std::string& a, const std::string& b) {
  std::optional<std::string> first = linux_host::ExactHostPath(a);
  std::optional<std::string> second = linux_host::ExactHostPath(b);
  if (!first || !second) return Exchange::kFailed;
  // RENAME_EXCHANGE swaps the two names in one step, and both must exist.
  if (::renameat2(AT_FDCWD, first->c_str(), AT_FDCWD, second->c_str(), RENAME_EXCHANGE) == 0) return Exchange::kDone;
  // kNotSupported lets the caller choose another way; every other error is kFailed.
  return errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ? Exchange::kNotSupported : Exchange::kFailed;
}

bool SameFileExact(const std::string& a, const std::string& b) {
  std::optional<std::string> first = linux_host::ExactHostPath(a);
  std::optional<std::string> second = linux_host::ExactHostPath(b);
  struct stat first_st, second_st;
  // The && order means lstat runs only on paths that resolved. lstat compares symbolic links as
  // themselves, and device plus inode identify the file.
  return first && second && ::lstat(first->c_str(), &first_st) == 0 && ::lstat(second->c_str(), &second_st) == 0 &&
         first_st.st_dev == second_st.st_dev && first_st.st_ino == second_st.st_ino;
}

}  // namespace dos
