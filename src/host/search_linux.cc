// The directory search on Linux.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "host/folder.h"
#include "host/internal/host_linux_paths.h"
#include "host/lookup.h"
#include "host/path.h"
#include "host/search.h"
#include "host/internal/treewalk.h"
#include "host/wildcard.h"

namespace host {

namespace {

std::string PatternOf(const std::string& spec) {
  std::size_t sep = LastSeparator(spec);
  return sep == std::string::npos ? spec : spec.substr(sep + 1);
}

// The ordinary files of the folder at `at` that `spec`'s pattern matches;
// each noted into `listed`, where given.
std::vector<std::string> MatchesAt(const linux_host::Location& at, const std::string& spec,
                                   TopFolder::Listed* listed = nullptr) {
  std::vector<std::string> matches;
  std::string pattern = PatternOf(spec);
  PathParts parts = fnsplit(spec);
  int folder = ::openat(at.folder, at.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  linux_host::ForEachEntryAt(folder, ".", [&](linux_host::DirectoryEntry& entry) {
    if (entry.name[0] == '.' || !MatchesWildcard(pattern, entry.name)) return;
    if (!SplitsBackWhole(parts, entry.name)) return;
    // The entry's type answers for all but links and file systems that do not tell.
    struct stat st;
    bool ordinary = entry.type == DT_REG || ((entry.type == DT_LNK || entry.type == DT_UNKNOWN) &&
                                             ::fstatat(folder, entry.name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode));
    if (!ordinary) return;
    if (listed != nullptr) listed->Note(entry);
    matches.push_back(entry.name);
  });
  if (folder >= 0) ::close(folder);
  if (listed != nullptr) listed->Seal();
  return matches;
}

}  // namespace

int findfirst(Context& context, const std::string& spec, FileSearch* search) {
  std::vector<std::string> matches;
  std::size_t sep = LastSeparator(spec);
  if (!HasDrive(spec)) {
    // The entered folder through its handle, any other through its path.
    std::optional<linux_host::Location> at = linux_host::ExactLocation(context, spec.substr(0, sep + 1) + ".");
    if (at && at->folder == AT_FDCWD) {
      at.reset();
      std::optional<std::string> dir = std::string();
      if (sep != std::string::npos) dir = sep == 0 ? std::optional<std::string>("/") : FindExisting(spec.substr(0, sep));
      if (dir) at = linux_host::Location{AT_FDCWD, dir->empty() ? "." : *dir};
    }
    if (at) matches = MatchesAt(*at, spec);
  }
  return StartSearch(search, std::move(matches), PatternOf(spec));
}

int FindFirstIn(const TopFolder& top, const std::string& spec, FileSearch* search) {
  std::vector<std::string> matches;
  if (top.handle() >= 0) {
    matches = MatchesAt(linux_host::Location{static_cast<int>(top.handle()), "."}, spec, top.listed());
  }
  return StartSearch(search, std::move(matches), PatternOf(spec));
}

namespace {

// What the tree search makes of a directory entry. A symbolic link counts as
// the regular file it points to, never as a directory, so the walk neither
// loops nor leaves the tree.
enum class TreeEntry { kOther, kFile, kDirectory };

TreeEntry TreeEntryOf(int dir_fd, const dirent& entry) {
  switch (entry.d_type) {
    case DT_REG:
      return TreeEntry::kFile;
    case DT_DIR:
      return TreeEntry::kDirectory;
    case DT_LNK:
    case DT_UNKNOWN:
      break;
    default:
      return TreeEntry::kOther;
  }
  struct stat st;
  if (::fstatat(dir_fd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return TreeEntry::kOther;
  if (S_ISREG(st.st_mode)) return TreeEntry::kFile;
  if (S_ISDIR(st.st_mode)) return TreeEntry::kDirectory;
  if (!S_ISLNK(st.st_mode) || ::fstatat(dir_fd, entry.d_name, &st, 0) != 0) return TreeEntry::kOther;
  return S_ISREG(st.st_mode) ? TreeEntry::kFile : TreeEntry::kOther;
}

// SplitsBackWhole for a directory to enter: the paths below it must split
// into it. The split takes a backslash for a separator, but the host does not.
bool DirectorySplitsBackWhole(const PathParts& at, const std::string& name) {
  if (name.find('\\') != std::string::npos) return false;
  PathParts parts = fnsplit(at.drive + at.dir + name + "/");
  return parts.drive == at.drive && parts.dir == at.dir + name + "/";
}

// A directory already walked, by device and inode: a bind mount of a
// directory inside itself must not make the walk endless.
struct DirectoryId {
  dev_t device;
  ino_t inode;
  bool operator==(const DirectoryId& other) const { return device == other.device && inode == other.inode; }
};
struct DirectoryIdHash {
  std::size_t operator()(const DirectoryId& id) const {
    return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(id.device) * 0x9E3779B97F4A7C15ULL ^
                                      static_cast<std::uint64_t>(id.inode));
  }
};

// Lists the directory `below` the open folder `top`, each directory on the
// way opened relative to its parent, never through a symbolic link: one
// swapped for a link since its parent was read counts as missing. `shown`
// holds the drive and directory as the caller will join names to them.
// Opening "dir/." rather than "dir" needs search permission too, so a
// directory whose files could be listed but not opened counts as unreadable.
LevelRead ReadTreeLevel(int top, const std::string& below, const PathParts& shown, const std::string& pattern,
                        std::unordered_set<DirectoryId, DirectoryIdHash>& walked, TreeLevel& level) {
  int folder = linux_host::OpenFolderBelow(top, below);
  if (folder < 0) {
    return errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? LevelRead::kMissing : LevelRead::kUnreadable;
  }
  int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::close(folder);
  if (fd < 0) return LevelRead::kUnreadable;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !walked.insert({st.st_dev, st.st_ino}).second) {
    ::close(fd);
    return LevelRead::kMissing;
  }
  DIR* handle = ::fdopendir(fd);
  if (handle == nullptr) {
    ::close(fd);
    return LevelRead::kUnreadable;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(handle);
    if (entry == nullptr) break;
    std::string name = entry->d_name;
    if (name[0] == '.') continue;
    bool matches = MatchesWildcard(pattern, name);
    if (!matches && entry->d_type == DT_LNK) continue;
    TreeEntry kind = TreeEntryOf(::dirfd(handle), *entry);
    if (kind == TreeEntry::kFile && matches && SplitsBackWhole(shown, name)) level.files.push_back(name);
    if (kind == TreeEntry::kDirectory && DirectorySplitsBackWhole(shown, name)) level.subdirectories.push_back(name);
  }
  bool failed = errno != 0;
  ::closedir(handle);
  return failed ? LevelRead::kUnreadable : LevelRead::kRead;
}

}  // namespace

std::vector<std::string> FindInTree(const std::string& spec,
                                    const std::function<void(const std::string&)>& unreadable,
                                    const std::function<void(const std::string&)>& read_one) {
  PathParts parts = fnsplit(spec);
  return FindInTree(*TopFolder::Open(parts.drive + parts.dir), spec, unreadable, read_one);
}

std::vector<std::string> FindInTree(const TopFolder& top, const std::string& spec,
                                    const std::function<void(const std::string&)>& unreadable,
                                    const std::function<void(const std::string&)>& read_one) {
  std::vector<std::string> found;
  if (top.handle() < 0) {
    if (!top.missing()) unreadable("");
    return found;
  }
  std::string pattern = PatternOf(spec);
  PathParts shown = fnsplit(spec);
  std::string spec_dir = shown.dir;
  std::unordered_set<DirectoryId, DirectoryIdHash> walked;
  auto read_level = [&](const std::string& below, const std::string& prefix, TreeLevel& level) {
    shown.dir = spec_dir + prefix;
    return ReadTreeLevel(static_cast<int>(top.handle()), below, shown, pattern, walked, level);
  };
  return WalkTree(pattern, JoiningSeparator(spec_dir), read_level, unreadable, read_one);
}

}  // namespace host
