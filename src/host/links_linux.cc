// Second names and one-step renames on Linux.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

#include "host/internal/context_state.h"
#include "host/internal/host_linux_paths.h"
#include "host/lettercase.h"
#include "host/links.h"
#include "host/path.h"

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

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLetters = 2;

// The four letters that follow the two random ones of a fresh name made
// beside the backup name `backup`: FNV-1a over both, a to z upper-cased.
// A leftover so tells which backup it was made beside, and a hidden file of
// the user's that only looks like one passes for it one time in 62^4 for
// each backup name of its folder.
std::string FreshMark(std::string_view random, std::string_view backup) {
  std::uint64_t hash = 14695981039346656037ULL;
  auto add = [&hash](char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  };
  for (char c : random) add(c);
  add('/');
  for (char c : backup) add(c);
  std::string mark;
  for (int i = 0; i < 4; ++i) {
    mark += kLetters[hash % (sizeof kLetters - 1)];
    hash /= sizeof kLetters - 1;
  }
  return mark;
}

// Two letters or digits at random, seeded from the clock and the process,
// then the mark of the backup name: one generator for each search for a
// free name, whose tries differ from each other; a name taken meanwhile is
// only tried again.
class FreshSuffixes {
 public:
  FreshSuffixes() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    state_ = static_cast<unsigned long long>(now.tv_nsec) ^ (static_cast<unsigned long long>(::getpid()) << 32) ^
             static_cast<unsigned long long>(now.tv_sec);
  }

  std::string Next(std::string_view backup) {
    std::string suffix;
    for (std::size_t i = 0; i < kRandomLetters; ++i) {
      state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
      suffix += kLetters[(state_ >> 33) % (sizeof kLetters - 1)];
    }
    return suffix + FreshMark(suffix, backup);
  }

 private:
  unsigned long long state_;
};

}  // namespace

LinkMade LinkExact(Context& context, const std::string& from, const std::string& to) {
  std::optional<Location> source = linux_host::ExactLocation(context, from);
  std::optional<Location> target = linux_host::ExactLocation(context, to);
  if (!source || !target) return LinkMade::kFailed;
  return Link(*source, *target);
}

LinkMade LinkToFreshName(Context& context, const std::string& from, const std::string& near, std::string& made) {
  std::optional<Location> source = linux_host::ExactLocation(context, from);
  std::optional<Location> beside = linux_host::ExactLocation(context, near);
  if (!source || !beside) return LinkMade::kFailed;
  std::size_t slash = LastSeparator(near);
  std::string dir = slash == std::string::npos ? std::string() : near.substr(0, slash + 1);
  std::size_t host_slash = beside->name.rfind('/');
  std::string host_dir = host_slash == std::string::npos ? std::string() : beside->name.substr(0, host_slash + 1);
  FreshSuffixes suffixes;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = ".incwrap." + suffixes.Next(std::string_view(beside->name).substr(host_dir.size()));
    LinkMade result = Link(*source, Location{beside->folder, host_dir + name});
    if (result == LinkMade::kFailed && errno == EEXIST) continue;
    if (result == LinkMade::kMade) made = dir + name;
    return result;
  }
  return LinkMade::kFailed;
}

int RenameExact(Context& context, const std::string& from, const std::string& to) {
  std::optional<Location> source = linux_host::ExactLocation(context, from);
  std::optional<Location> target = linux_host::ExactLocation(context, to);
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

bool RemoveExactIfStill(Context& context, const std::string& path, const FileState& only) {
  std::optional<Location> at = linux_host::ExactLocation(context, path);
  if (!at) return false;
  struct stat before;
  if (::fstatat(at->folder, at->name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!(linux_host::StateOf(before) == only) || (!S_ISREG(before.st_mode) && !S_ISLNK(before.st_mode))) return false;
  // Moved aside in one step, whatever is at the path by then; a file saved
  // there meanwhile is put back. The move changes the change time, not the
  // time of the last write.
  std::size_t slash = LastSeparator(path);
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string aside;
  FreshSuffixes suffixes;
  for (int attempt = 0; attempt < 100 && aside.empty(); ++attempt) {
    std::string fresh = dir + ".incwrap." + suffixes.Next(std::string_view(path).substr(dir.size()));
    if (RenameExact(context, path, fresh) == 0) {
      aside = fresh;
    } else if (errno != EEXIST) {
      return false;
    }
  }
  std::optional<Location> moved = linux_host::ExactLocation(context, aside);
  struct stat after;
  if (aside.empty() || !moved || ::fstatat(moved->folder, moved->name.c_str(), &after, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  if (after.st_dev == before.st_dev && after.st_ino == before.st_ino && after.st_size == before.st_size &&
      after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec) {
    return ::unlinkat(moved->folder, moved->name.c_str(), 0) == 0;
  }
  // Where something came at the path meanwhile too, the file stays aside,
  // kept by the next run with a warning (it bears no backup's mark).
  RenameExact(context, aside, path);
  return false;
}

int RenameReplacing(Context& context, const std::string& from, const std::string& to) {
  std::optional<Location> source = linux_host::ExactLocation(context, from);
  std::optional<Location> target = linux_host::ExactLocation(context, to);
  if (!source || !target) return -1;
  // The system itself never lets a file or a link replace a directory
  // (EISDIR), and only files and links are moved here.
  return ::renameat(source->folder, source->name.c_str(), target->folder, target->name.c_str()) == 0 ? 0 : -1;
}

Exchange ExchangeExact(Context& context, const std::string& a, const std::string& b) {
  std::optional<Location> first = linux_host::ExactLocation(context, a);
  std::optional<Location> second = linux_host::ExactLocation(context, b);
  if (!first || !second) return Exchange::kFailed;
  if (::renameat2(first->folder, first->name.c_str(), second->folder, second->name.c_str(), RENAME_EXCHANGE) == 0) {
    return Exchange::kDone;
  }
  return errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ? Exchange::kNotSupported : Exchange::kFailed;
}

namespace {

bool IsFreshSuffix(const std::string& name, std::size_t at) {
  if (name.size() != at + 6) return false;
  for (std::size_t i = at; i < name.size(); ++i) {
    char c = name[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// ".incwrap.XXXXXX", or ".NAME.bak.XXXXXX" with a NAME.
bool IsFreshName(const std::string& name) {
  static const std::string kPrefix = ".incwrap.";
  if (name.compare(0, kPrefix.size(), kPrefix) == 0 && IsFreshSuffix(name, kPrefix.size())) return true;
  static const std::string kBackup = ".bak.";
  if (name.size() < 2 + kBackup.size() + 6 || name[0] != '.') return false;
  std::size_t suffix = name.size() - 6;
  return name.compare(suffix - kBackup.size(), kBackup.size(), kBackup) == 0 && IsFreshSuffix(name, suffix);
}

// A name ending in `ending` (upper case) in any letter case.
bool EndsIn(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  for (std::size_t i = 0; i < ending.size(); ++i) {
    char c = name[name.size() - ending.size() + i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != ending[i]) return false;
  }
  return true;
}

// A name ending in ".bak" or ".cnv" in any letter case: one that could be a
// backup, or a work file that -l asks about.
bool CouldBeBackup(std::string_view name) { return EndsIn(name, ".BAK") || EndsIn(name, ".CNV"); }

// The leftover `leftover` (a fresh name) was made beside the backup name
// `backup`: its suffix carries that name's mark, or, named as earlier
// versions named it, ".NAME.bak.XXXXXX", it spells that name.
bool MadeBeside(const std::string& leftover, std::string_view backup) {
  if (!CouldBeBackup(backup) || backup[0] == '.') return false;
  static const std::string kPrefix = ".incwrap.";
  if (leftover.compare(0, kPrefix.size(), kPrefix) == 0 && IsFreshSuffix(leftover, kPrefix.size())) {
    std::string_view suffix = std::string_view(leftover).substr(kPrefix.size());
    return FreshMark(suffix.substr(0, kRandomLetters), backup) == suffix.substr(kRandomLetters);
  }
  return leftover.size() == backup.size() + 8 && leftover.compare(1, backup.size(), backup) == 0;
}

// FNV-1a over the name's bytes, a to z upper-cased: names that differ only
// in ASCII letter case share it, so that a folder that folds case after
// all still gets "ask" for them.
std::uint64_t BackupNameHash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (char c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  }
  return hash;
}

int OpenToCompare(int folder, const std::string& name) {
  return ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// Reads as much as there is, up to `size`; -1 on a failed read.
long ReadFull(int fd, char* buffer, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    ssize_t piece = ::read(fd, buffer + got, size - got);
    if (piece < 0 && errno == EINTR) continue;
    if (piece < 0) return -1;
    if (piece == 0) break;
    got += static_cast<std::size_t>(piece);
  }
  return static_cast<long>(got);
}

bool SameBytes(int folder, const std::string& a, const std::string& b) {
  int first = OpenToCompare(folder, a);
  int second = OpenToCompare(folder, b);
  bool same = first >= 0 && second >= 0;
  std::vector<char> one(1 << 16), two(1 << 16);
  while (same) {
    long got_one = ReadFull(first, one.data(), one.size());
    long got_two = ReadFull(second, two.data(), two.size());
    same = got_one >= 0 && got_one == got_two && std::equal(one.begin(), one.begin() + got_one, two.begin());
    if (got_one <= 0) break;
  }
  if (first >= 0) ::close(first);
  if (second >= 0) ::close(second);
  return same;
}

}  // namespace

std::vector<std::string> FreshNamesLeft(Context& context, const std::string& dir, bool list_only) {
  std::vector<std::string> left;
  std::optional<Location> at = linux_host::ExactLocation(context, dir + ".");
  if (!at) return left;
  // The entered folder is listed through the handle held for it; only the
  // listing opens a descriptor of its own.
  bool entered = at->folder != AT_FDCWD && at->name == ".";
  int folder = entered ? at->folder : ::openat(at->folder, at->name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return left;
  Context::State& state = context.state();
  // Under the lock no other run makes a backup here, and a list-only run
  // makes none: the same listing tells which backup names are free, in a
  // folder whose names are compared as spelled.
  bool note = entered && (state.entered_lock != nullptr || list_only) && !FoldsCase(context, dir);
  std::vector<std::uint64_t> backups;
  bool listed = linux_host::ForEachEntryAt(folder, ".", [&](linux_host::DirectoryEntry& entry) {
    struct stat st;
    if (note && CouldBeBackup(entry.name)) backups.push_back(BackupNameHash(entry.name));
    if (!IsFreshName(entry.name)) return;
    if (::fstatat(folder, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return;
    left.push_back(entry.name);
  });
  if (!entered) ::close(folder);
  if (note && listed) {
    std::sort(backups.begin(), backups.end());
    state.entered_backup_names = std::move(backups);
  }
  std::sort(left.begin(), left.end());
  return left;
}

bool MayExist(Context& context, const std::string& path) {
  const Context::State& state = context.state();
  // Noted only under the lock or in a list-only run, and forgotten when
  // the lock goes or another folder is entered.
  if (!state.entered_backup_names || state.entered_fd < 0) return true;
  // A name of the entered folder, as linux_host::ExactLocation finds it
  // there (asked for every file with changes: without making a copy).
  std::size_t sep = LastSeparator(path);
  std::size_t start = sep == std::string::npos ? 0 : sep + 1;
  std::string_view name = std::string_view(path).substr(start);
  if (state.entered_dir.size() != start || path.compare(0, start, state.entered_dir) != 0 || !CouldBeBackup(name)) {
    return true;
  }
  const std::vector<std::uint64_t>& names = *state.entered_backup_names;
  return std::binary_search(names.begin(), names.end(), BackupNameHash(name));
}

void ForgetListing(Context& context) { context.state().entered_backup_names.reset(); }

std::optional<std::string> LeftoverKeptAt(Context& context, const std::string& path) {
  std::optional<Location> at = linux_host::ExactLocation(context, path);
  struct stat file;
  if (!at || ::fstatat(at->folder, at->name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  std::size_t slash = at->name.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : at->name.substr(0, slash + 1);
  std::string name = at->name.substr(dir.size());
  int folder = ::openat(at->folder, dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return std::nullopt;
  std::optional<std::string> kept;
  std::optional<std::string> same_file;  // a plain name of the leftover's own file
  bool made = false;                      // a backup name it was made beside is there
  for (linux_host::DirectoryEntry& entry : linux_host::ListEntriesAt(folder, ".")) {
    bool beside = MadeBeside(name, entry.name);
    if (entry.name[0] == '.' || (!beside && file.st_nlink < 2)) continue;
    struct stat other;
    if (::fstatat(folder, entry.name.c_str(), &other, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(other.st_mode)) continue;
    bool same = other.st_dev == file.st_dev && other.st_ino == file.st_ino;
    if (same && !same_file) same_file = entry.name;
    if (!beside) continue;
    made = true;
    if (same || (other.st_size == file.st_size && SameBytes(folder, name, entry.name))) {
      kept = std::move(entry.name);
      break;
    }
  }
  ::close(folder);
  if (kept) return kept;
  return made ? same_file : std::nullopt;
}

bool SameFileExact(Context& context, const std::string& a, const std::string& b) {
  std::optional<Location> first = linux_host::ExactLocation(context, a);
  std::optional<Location> second = linux_host::ExactLocation(context, b);
  struct stat first_st, second_st;
  return first && second && ::fstatat(first->folder, first->name.c_str(), &first_st, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstatat(second->folder, second->name.c_str(), &second_st, AT_SYMLINK_NOFOLLOW) == 0 &&
         first_st.st_dev == second_st.st_dev && first_st.st_ino == second_st.st_ino;
}

}  // namespace host
