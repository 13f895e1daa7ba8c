// Linux provision of the DOS services.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <unordered_set>

#include "dos/host.h"
#include "dos/host_linux_paths.h"
#include "dos/hostio.h"
#include "dos/lettercase.h"
#include "dos/path.h"
#include "dos/signals.h"
#include "dos/treewalk.h"
#include "dos/wildcard.h"

namespace dos {

namespace {

bool HasDrive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

std::string ToHostSeparators(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool EntryExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

struct DirectoryEntry {
  std::string name;
  unsigned char type;  // d_type: DT_UNKNOWN where the file system does not tell
};

std::vector<DirectoryEntry> ListEntriesAt(int folder, const std::string& dir) {
  std::vector<DirectoryEntry> entries;
  int fd = ::openat(folder, dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return entries;
  DIR* handle = ::fdopendir(fd);
  if (handle == nullptr) {
    ::close(fd);
    return entries;
  }
  while (const dirent* entry = ::readdir(handle)) {
    std::string entry_name = entry->d_name;
    if (entry_name != "." && entry_name != "..") entries.push_back({std::move(entry_name), entry->d_type});
  }
  ::closedir(handle);
  return entries;
}

std::vector<DirectoryEntry> ListEntries(const std::string& dir) { return ListEntriesAt(AT_FDCWD, dir); }

std::vector<std::string> ListDirectory(const std::string& dir) {
  std::vector<std::string> names;
  for (DirectoryEntry& entry : ListEntries(dir)) names.push_back(std::move(entry.name));
  return names;
}

// The entry of `dir` spelled `name` in another letter case: the first such
// entry in byte order.
std::optional<std::string> FindOtherSpelling(const std::string& dir, const std::string& name) {
  std::optional<std::string> found;
  for (const std::string& entry : ListDirectory(dir)) {
    if (EqualsIgnoringCase(entry, name) && (!found || entry < *found)) found = entry;
  }
  return found;
}

// Splits a host path at its last separator, trailing separators aside:
// "a/b/c" gives "a/b" and "c", "/c" gives "/" and "c", "c" gives "" and "c".
void SplitLast(std::string path, std::string& parent, std::string& last) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    parent.clear();
    last = path;
  } else {
    parent = slash == 0 ? "/" : path.substr(0, slash);
    last = path.substr(slash + 1);
  }
}

bool IsDotName(const std::string& name) { return name == "." || name == ".."; }

std::string WorkingDirectory() {
  std::string buffer(PATH_MAX, '\0');
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return std::string();
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

// Where each directory named in another letter case was found. The program
// creates, renames and removes files only, never directories, so an entry
// stays good for the run; it is still checked before use. Without it every
// file operation on "SRC/x.c" would list the parent of src again.
std::map<std::string, std::string>& FoundDirectories() {
  static std::map<std::string, std::string> found;
  return found;
}

// The on-disk path that `host_path` names, found component by component,
// each in the exact spelling if present, else the first other spelling in
// byte order. Built in place, so a path of any depth costs time and memory
// in proportion to its length.
std::optional<std::string> WalkHostPath(const std::string& host_path) {
  std::string found = host_path[0] == '/' ? "/" : "";
  std::size_t start = 0;
  while (start < host_path.size()) {
    std::size_t end = host_path.find('/', start);
    if (end == std::string::npos) end = host_path.size();
    if (end > start) {
      std::size_t parent_size = found.size();
      if (!found.empty() && found.back() != '/') found += '/';
      found.append(host_path, start, end - start);
      if (!EntryExists(found)) {
        std::string name = host_path.substr(start, end - start);
        if (IsDotName(name)) return std::nullopt;
        found.resize(parent_size);
        std::optional<std::string> entry = FindOtherSpelling(found, name);
        if (!entry) return std::nullopt;
        if (!found.empty() && found.back() != '/') found += '/';
        found += *entry;
      }
    }
    start = end + 1;
  }
  if (found.empty()) return std::nullopt;
  return found;
}

// The host path of the directory `dir` names, found without regard to case.
std::optional<std::string> ResolveDirectory(const std::string& dir) {
  if (dir.empty() || dir == "/" || EntryExists(dir)) return dir;
  std::string key = dir;
  if (dir[0] != '/') {
    std::string cwd = WorkingDirectory();
    if (cwd.empty()) return WalkHostPath(dir);
    key = cwd + '\0' + dir;
  }
  auto cached = FoundDirectories().find(key);
  if (cached != FoundDirectories().end() && EntryExists(cached->second)) return cached->second;
  std::optional<std::string> found = WalkHostPath(dir);
  if (found) FoundDirectories()[key] = *found;
  return found;
}

std::optional<std::string> ResolveHostPath(const std::string& host_path) {
  if (host_path.empty()) return std::nullopt;
  if (EntryExists(host_path)) return host_path;
  std::string parent, last;
  SplitLast(host_path, parent, last);
  if (last.empty() || last == "/") return std::nullopt;
  std::optional<std::string> dir = ResolveDirectory(parent);
  if (!dir) return std::nullopt;
  std::string path = JoinPath(*dir, last);
  if (EntryExists(path)) return path;
  if (IsDotName(last)) return std::nullopt;
  std::optional<std::string> entry = FindOtherSpelling(*dir, last);
  if (!entry) return std::nullopt;
  return JoinPath(*dir, *entry);
}

// The host path for a file the program creates: the directory found without
// regard to case, the last component as spelled.
std::optional<std::string> CreationPath(const std::string& path) {
  if (HasDrive(path)) return std::nullopt;
  std::string host = ToHostSeparators(path);
  std::size_t slash = host.rfind('/');
  if (slash == std::string::npos) return host;
  std::string last = host.substr(slash + 1);
  if (last.empty()) return std::nullopt;
  if (slash == 0) return host;
  std::optional<std::string> dir = ResolveDirectory(host.substr(0, slash));
  if (!dir) return std::nullopt;
  return JoinPath(*dir, last);
}

bool IsOrdinaryFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Makes room for a new work file: a regular file or symbolic link there goes
// (written through, it would change every other name of the same file);
// anything else stays and the work file cannot be made.
bool RemoveFormerWorkFile(int folder, const std::string& name) {
  struct stat st;
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return false;
  return ::unlinkat(folder, name.c_str(), 0) == 0;
}

// File systems without RENAME_NOREPLACE: link() refuses an existing name.
int RenameByLink(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  return ::unlink(from.c_str()) == 0 ? 0 : -1;
}

// Gives an open file the permission bits and, where the system allows (as
// root), the owner and group of its source, else the group alone where the
// owner may give it. Set-ID bits on a file of another owner or group would
// run its text with rights its author never had.
void GiveOwnerAndMode(int fd, unsigned long mode, unsigned long uid, unsigned long gid) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return;
  if (st.st_uid != uid || st.st_gid != gid) {
    if (::fchown(fd, static_cast<uid_t>(uid), static_cast<gid_t>(gid)) != 0) {
      ::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(gid));
    }
    if (::fstat(fd, &st) != 0) return;
  }
  if (st.st_uid != uid || st.st_gid != gid) mode &= ~static_cast<unsigned long>(S_ISUID | S_ISGID);
  if ((st.st_mode & 07777) != mode) ::fchmod(fd, static_cast<mode_t>(mode));
}

constexpr const char* kAccessAcl = "system.posix_acl_access";

// The extended attributes a copy carries over, as sed -i does: the user's
// own, the access control list, and the security labels where the system
// lets this user set them. trusted.* is the administrator's.
bool IsCopiedAttribute(const char* name) {
  return std::strncmp(name, "user.", 5) == 0 || std::strcmp(name, kAccessAcl) == 0 ||
         std::strncmp(name, "security.", 9) == 0;
}

// The names of the extended attributes of an open file, each ending in a
// NUL; none where the file system keeps none.
std::vector<char> AttributeNames(int fd) {
  for (;;) {
    ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size <= 0) return {};
    std::vector<char> names(static_cast<std::size_t>(size));
    ssize_t got = ::flistxattr(fd, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return names;
    }
    if (errno != ERANGE) return {};  // ERANGE: it grew meanwhile
  }
}

std::optional<std::vector<char>> AttributeValue(int fd, const char* name) {
  for (;;) {
    ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return std::nullopt;
    std::vector<char> value(static_cast<std::size_t>(size));
    ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return value;
    }
    if (errno != ERANGE) return std::nullopt;
  }
}

// Whatever the file system or the user's rights do not allow is left out
// without a word. An access control list the new file took from its
// directory's default goes where the input has none: it would grant what
// the input does not.
void CopyExtendedAttributes(int fd, int source) {
  bool source_acl = false;
  std::vector<char> names = AttributeNames(source);
  names.push_back('\0');  // so that the last name surely ends
  for (std::size_t at = 0; at + 1 < names.size(); at += std::strlen(names.data() + at) + 1) {
    const char* name = names.data() + at;
    if (!IsCopiedAttribute(name)) continue;
    std::optional<std::vector<char>> value = AttributeValue(source, name);
    if (!value) continue;
    if (std::strcmp(name, kAccessAcl) == 0) source_acl = true;
    ::fsetxattr(fd, name, value->data(), value->size(), 0);
  }
  if (!source_acl) ::fremovexattr(fd, kAccessAcl);
}

// Opens a regular file for reading, with its status in `st`; -1 for
// anything else.
int OpenRegularAt(int folder, const std::string& name, int flags, struct stat& st) {
  int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return local;
}

}  // namespace

std::optional<std::string> linux_host::ExactHostPath(const std::string& path) { return CreationPath(path); }

std::optional<std::string> FindExisting(const std::string& path) {
  if (path.empty() || HasDrive(path)) return std::nullopt;
  return ResolveHostPath(ToHostSeparators(path));
}

int findfirst(const std::string& spec, ffblk* block, int /*attrib*/) {
  block->matches.clear();
  block->next = 0;
  if (!HasDrive(spec)) {
    std::size_t sep = spec.find_last_of("\\/");
    std::string pattern = sep == std::string::npos ? spec : spec.substr(sep + 1);
    // The entered folder through its handle, any other through its path.
    std::optional<linux_host::Location> at = linux_host::ExactLocation(spec.substr(0, sep + 1) + ".");
    if (at && at->folder == AT_FDCWD) {
      at.reset();
      std::optional<std::string> dir = std::string();
      if (sep != std::string::npos) dir = sep == 0 ? std::optional<std::string>("/") : FindExisting(spec.substr(0, sep));
      if (dir) at = linux_host::Location{AT_FDCWD, dir->empty() ? "." : *dir};
    }
    if (at) {
      PathParts parts = fnsplit(spec);
      int folder = ::openat(at->folder, at->name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      for (DirectoryEntry& entry : ListEntriesAt(folder, ".")) {
        if (entry.name[0] == '.' || !MatchesWildcard(pattern, entry.name)) continue;
        if (!SplitsBackWhole(parts, entry.name)) continue;
        // The entry's type answers for all but links and file systems that do not tell.
        struct stat st;
        bool ordinary = entry.type == DT_REG || ((entry.type == DT_LNK || entry.type == DT_UNKNOWN) &&
                                                 ::fstatat(folder, entry.name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode));
        if (ordinary) block->matches.push_back(std::move(entry.name));
      }
      if (folder >= 0) ::close(folder);
    }
    std::sort(block->matches.begin(), block->matches.end(), SearchOrderLess);
    if (!HasWildcard(pattern)) KeepOneSpelling(block->matches, pattern);
  }
  return findnext(block);
}

int findnext(ffblk* block) {
  if (block->next >= block->matches.size()) return -1;
  block->ff_name = block->matches[block->next++];
  return 0;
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
                                    const std::function<void(const std::string&)>& unreadable) {
  std::vector<std::string> found;
  if (HasDrive(spec)) return found;
  std::size_t sep = spec.find_last_of("\\/");
  std::string pattern = sep == std::string::npos ? spec : spec.substr(sep + 1);
  std::optional<std::string> top = std::string();
  if (sep != std::string::npos) top = sep == 0 ? std::optional<std::string>("/") : FindExisting(spec.substr(0, sep));
  if (!top) return found;
  PathParts shown = fnsplit(spec);
  std::string spec_dir = shown.dir;
  std::unordered_set<DirectoryId, DirectoryIdHash> walked;
  // The specification's directory is the user's to name, through links too.
  int top_fd = ::open(top->empty() ? "." : top->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (top_fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) unreadable("");
    return found;
  }
  auto read_level = [&](const std::string& below, const std::string& prefix, TreeLevel& level) {
    shown.dir = spec_dir + prefix;
    return ReadTreeLevel(top_fd, below, shown, pattern, walked, level);
  };
  found = WalkTree(pattern, read_level, unreadable);
  ::close(top_fd);
  return found;
}

std::unique_ptr<TextStream> TextStream::OpenForReading(const std::string& path) {
  std::optional<std::string> host = FindExisting(path);
  if (!host || !IsOrdinaryFile(*host)) return nullptr;
  return OpenRegular(*host);
}

// The file found is the file read: only its exact name, never another
// spelling, and never through a symbolic link put there since the search.
std::unique_ptr<TextStream> TextStream::OpenListedForReading(const std::string& path) {
  std::optional<linux_host::Location> at = linux_host::ExactLocation(path);
  if (!at) return nullptr;
  struct stat st;
  int fd = OpenRegularAt(at->folder, at->name, O_NOFOLLOW, st);
  if (fd < 0) return nullptr;
  std::unique_ptr<TextStream> stream(new TextStream(fd));
  stream->mode_ = st.st_mode & 07777;
  stream->uid_ = st.st_uid;
  stream->gid_ = st.st_gid;
  return stream;
}

// Without a writer a FIFO would block the open; the entry may also have
// changed since it was looked at, hence the look at what opened. On a
// regular file O_NONBLOCK changes nothing, so it stays set.
std::unique_ptr<TextStream> TextStream::OpenRegular(const std::string& host, bool follow_links) {
  struct stat st;
  int fd = OpenRegularAt(AT_FDCWD, host, follow_links ? 0 : O_NOFOLLOW, st);
  if (fd < 0) return nullptr;
  std::unique_ptr<TextStream> stream(new TextStream(fd));
  stream->mode_ = st.st_mode & 07777;
  stream->uid_ = st.st_uid;
  stream->gid_ = st.st_gid;
  return stream;
}

std::unique_ptr<TextStream> TextStream::OpenForWriting(const std::string& path, bool replace_existing) {
  // An interruption between making the file and noting it would leave it.
  InterruptGuard making;
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  // Its owner's alone until it gets the input's permissions (KeepPermissionsOf).
  constexpr mode_t kPrivate = S_IRUSR | S_IWUSR;
  std::optional<linux_host::Location> at = linux_host::ExactLocation(path);
  if (!at) return nullptr;
  int fd = ::openat(at->folder, at->name.c_str(), kFlags, kPrivate);
  // Something is there already: a former work file goes, anything else stays.
  if (fd < 0 && errno == EEXIST && replace_existing && RemoveFormerWorkFile(at->folder, at->name)) {
    fd = ::openat(at->folder, at->name.c_str(), kFlags, kPrivate);
  }
  if (fd < 0) return nullptr;
  // Removed by its path, and only while that still names this very file.
  std::optional<std::string> host = CreationPath(path);
  RemoveOnInterrupt(host ? *host : ToHostSeparators(path), fd);
  // The text buffer grows to what the file needs, at most about hostio::kStreamBuffer.
  return std::unique_ptr<TextStream>(new TextStream(fd));
}

int rename(const std::string& oldpath, const std::string& newpath) {
  if (HasDrive(oldpath) || HasDrive(newpath)) return -1;
  // The names as spelled first: the call itself tells whether they are there.
  std::string from = ToHostSeparators(oldpath);
  std::string to = ToHostSeparators(newpath);
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno == ENOENT || errno == ENOTDIR) {
    std::optional<std::string> found_from = FindExisting(oldpath);
    std::optional<std::string> found_to = CreationPath(newpath);
    if (!found_from || !found_to) return -1;
    from = *found_from;
    to = *found_to;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) return -1;
  return RenameByLink(from, to);
}

int remove(const std::string& path) {
  std::optional<std::string> host = FindExisting(path);
  if (!host) return -1;
  return ::unlink(host->c_str());
}

int ClearReadOnly(const std::string& path) {
  std::optional<std::string> host = FindExisting(path);
  if (!host) return -1;
  struct stat st;
  if (::lstat(host->c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return -1;
  return ::chmod(host->c_str(), (st.st_mode & 07777) | S_IWUSR);
}

int CopyPermissions(const std::string& from, const std::string& to) {
  std::optional<std::string> source = FindExisting(from);
  std::optional<std::string> target = FindExisting(to);
  if (!source || !target) return -1;
  struct stat source_st, target_st;
  if (::stat(source->c_str(), &source_st) != 0) return -1;
  if (::lstat(target->c_str(), &target_st) != 0 || S_ISLNK(target_st.st_mode)) return -1;
  if (target_st.st_uid != source_st.st_uid || target_st.st_gid != source_st.st_gid) {
    // Owner and group where allowed (as root), else the group alone where
    // the owner may give it.
    if (::lchown(target->c_str(), source_st.st_uid, source_st.st_gid) != 0) {
      ::lchown(target->c_str(), static_cast<uid_t>(-1), source_st.st_gid);
    }
    if (::lstat(target->c_str(), &target_st) != 0) return -1;
  }
  mode_t mode = source_st.st_mode & 07777;
  // Set-ID bits on a file of another owner or group would run its text with
  // rights its author never had.
  if (target_st.st_uid != source_st.st_uid || target_st.st_gid != source_st.st_gid) mode &= ~(S_ISUID | S_ISGID);
  return ::chmod(target->c_str(), mode);
}

void getdate(date* d) {
  std::tm now = LocalNow();
  d->da_year = now.tm_year + 1900;
  d->da_mon = now.tm_mon + 1;
  d->da_day = now.tm_mday;
}

void gettime(time* t) {
  std::tm now = LocalNow();
  t->ti_hour = now.tm_hour;
  t->ti_min = now.tm_min;
}

// As spelled, but where the folder's file system folds letter case, its
// last component as the file system compares it.
std::string NameKey(const std::string& path) {
  std::size_t sep = path.find_last_of("\\/");
  std::size_t start = sep == std::string::npos ? 0 : sep + 1;
  std::string dir = path.substr(0, start);
  if (!FoldsCase(dir)) return path;
  return dir + AsciiUpper(path.substr(start));
}

namespace hostio {

long Read(int file, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(file, buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

long Write(int file, const char* data, std::size_t size) {
  for (;;) {
    ssize_t put = ::write(file, data, size);
    if (put > 0) return put;
    if (put == 0 || errno != EINTR) return -1;
  }
}

long ReadAt(int file, char* buffer, std::size_t size, long long offset) {
  for (;;) {
    ssize_t got = ::pread(file, buffer, size, static_cast<off_t>(offset));
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool Close(int file) { return ::close(file) == 0; }

void GiveOwnerAndMode(int file, unsigned long mode, unsigned long uid, unsigned long gid) {
  dos::GiveOwnerAndMode(file, mode, uid, gid);
}

// The attributes first: user.* needs write permission, which the input's
// mode may not give.
void GiveAttributesOf(int file, int source) {
  struct stat st;
  if (::fstat(source, &st) != 0) return;
  CopyExtendedAttributes(file, source);
  dos::GiveOwnerAndMode(file, st.st_mode & 07777, st.st_uid, st.st_gid);
}

}  // namespace hostio

std::vector<std::string> Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::string ProgramPath(const char* argv0) {
  std::string buffer(PATH_MAX, '\0');
  ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length > 0 && static_cast<std::size_t>(length) < buffer.size()) {
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
  }
  return argv0 != nullptr ? argv0 : "";
}

}  // namespace dos

namespace dos {

namespace {

// The lstat of the exact path, or nothing when no entry is there.
std::optional<struct stat> ExactStatus(const std::string& path, linux_host::Location& at) {
  std::optional<linux_host::Location> found = linux_host::ExactLocation(path);
  if (!found) return std::nullopt;
  at = *found;
  struct stat st;
  if (::fstatat(at.folder, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return st;
}

}  // namespace

EntryKind ExactEntryKind(const std::string& path) {
  linux_host::Location at;
  std::optional<struct stat> st = ExactStatus(path, at);
  if (!st) return EntryKind::kNone;
  if (S_ISREG(st->st_mode)) return EntryKind::kRegular;
  if (S_ISDIR(st->st_mode)) return EntryKind::kDirectory;
  if (S_ISLNK(st->st_mode)) return EntryKind::kSymbolicLink;
  return EntryKind::kOther;
}

int ClearReadOnlyExact(const std::string& path) {
  linux_host::Location at;
  std::optional<struct stat> st = ExactStatus(path, at);
  if (!st || !S_ISREG(st->st_mode)) return -1;
  return ::fchmodat(at.folder, at.name.c_str(), (st->st_mode & 07777) | S_IWUSR, 0);
}

int RemoveExact(const std::string& path) {
  linux_host::Location at;
  std::optional<struct stat> st = ExactStatus(path, at);
  if (!st || !(S_ISREG(st->st_mode) || S_ISLNK(st->st_mode))) return -1;
  return ::unlinkat(at.folder, at.name.c_str(), 0);
}

void OpenClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Opened in order, the null device takes the lowest free number: this one.
    int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd && opened >= 0) ::close(opened);
  }
}

}  // namespace dos
