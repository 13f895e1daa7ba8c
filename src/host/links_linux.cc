// Second names and one-step renames on Linux.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>

#include "host/host_linux_paths.h"
#include "host/links.h"

namespace host {

namespace {

// The errors of a file system without hard links (vfat: EPERM), or of one
// that refuses this link (an immutable file, protected_hardlinks: EPERM).
bool LinkRefused(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK || error == EXDEV;
}

using linux_host::Location;

LinkMade Link(const Location& from, const Location& to) {
  if (::linkat(from.folder, from.name.c_str(), to.folder, to.name.c_str(), 0) == 0) return LinkMade::kMade;
  return LinkRefused(errno) ? LinkMade::kNotSupported : LinkMade::kFailed;
}

// Six letters or digits, different on each call and in each process.
std::string FreshSuffix() {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static unsigned long long state = 0;
  if (state == 0) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    state = static_cast<unsigned long long>(now.tv_nsec) ^ (static_cast<unsigned long long>(::getpid()) << 32) ^
            static_cast<unsigned long long>(now.tv_sec);
  }
  std::string suffix;
  for (int i = 0; i < 6; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    suffix += kLetters[(state >> 33) % (sizeof kLetters - 1)];
  }
  return suffix;
}

}  // namespace

LinkMade LinkExact(const std::string& from, const std::string& to) {
  std::optional<Location> source = linux_host::ExactLocation(from);
  std::optional<Location> target = linux_host::ExactLocation(to);
  if (!source || !target) return LinkMade::kFailed;
  return Link(*source, *target);
}

LinkMade LinkToFreshName(const std::string& from, const std::string& near, std::string& made) {
  std::optional<Location> source = linux_host::ExactLocation(from);
  std::optional<Location> beside = linux_host::ExactLocation(near);
  if (!source || !beside) return LinkMade::kFailed;
  std::size_t slash = near.find_last_of("\\/");
  std::string dir = slash == std::string::npos ? std::string() : near.substr(0, slash + 1);
  std::size_t host_slash = beside->name.rfind('/');
  std::string host_dir = host_slash == std::string::npos ? std::string() : beside->name.substr(0, host_slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = ".incwrap." + FreshSuffix();
    LinkMade result = Link(*source, Location{beside->folder, host_dir + name});
    if (result == LinkMade::kFailed && errno == EEXIST) continue;
    if (result == LinkMade::kMade) made = dir + name;
    return result;
  }
  return LinkMade::kFailed;
}

int RenameExact(const std::string& from, const std::string& to) {
  std::optional<Location> source = linux_host::ExactLocation(from);
  std::optional<Location> target = linux_host::ExactLocation(to);
  if (!source || !target) return -1;
  if (::renameat2(source->folder, source->name.c_str(), target->folder, target->name.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // File systems without RENAME_NOREPLACE: link() refuses an existing name.
  if (::linkat(source->folder, source->name.c_str(), target->folder, target->name.c_str(), 0) == 0) {
    return ::unlinkat(source->folder, source->name.c_str(), 0) == 0 ? 0 : -1;
  }
  if (!LinkRefused(errno)) return -1;
  // Nor hard links (vfat, some SMB shares): a plain rename, once the target
  // is seen to be free. The run holds the folder's lock, so no other run
  // puts a file there in between.
  struct stat st;
  if (::fstatat(target->folder, target->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) return -1;
  return ::renameat(source->folder, source->name.c_str(), target->folder, target->name.c_str()) == 0 ? 0 : -1;
}

int RenameReplacing(const std::string& from, const std::string& to) {
  std::optional<Location> source = linux_host::ExactLocation(from);
  std::optional<Location> target = linux_host::ExactLocation(to);
  if (!source || !target) return -1;
  struct stat st;
  if (::fstatat(target->folder, target->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) return -1;
  return ::renameat(source->folder, source->name.c_str(), target->folder, target->name.c_str()) == 0 ? 0 : -1;
}

Exchange ExchangeExact(const std::string& a, const std::string& b) {
  std::optional<Location> first = linux_host::ExactLocation(a);
  std::optional<Location> second = linux_host::ExactLocation(b);
  if (!first || !second) return Exchange::kFailed;
  if (::renameat2(first->folder, first->name.c_str(), second->folder, second->name.c_str(), RENAME_EXCHANGE) == 0) {
    return Exchange::kDone;
  }
  return errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ? Exchange::kNotSupported : Exchange::kFailed;
}

bool SameFileExact(const std::string& a, const std::string& b) {
  std::optional<Location> first = linux_host::ExactLocation(a);
  std::optional<Location> second = linux_host::ExactLocation(b);
  struct stat first_st, second_st;
  return first && second && ::fstatat(first->folder, first->name.c_str(), &first_st, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstatat(second->folder, second->name.c_str(), &second_st, AT_SYMLINK_NOFOLLOW) == 0 &&
         first_st.st_dev == second_st.st_dev && first_st.st_ino == second_st.st_ino;
}

}  // namespace host
