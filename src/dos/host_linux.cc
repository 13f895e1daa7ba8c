// Linux provision of the DOS services.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

#include "dos/host.h"
#include "dos/path.h"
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

std::vector<std::string> ListDirectory(const std::string& dir) {
  std::vector<std::string> names;
  DIR* handle = ::opendir(dir.empty() ? "." : dir.c_str());
  if (handle == nullptr) return names;
  while (const dirent* entry = ::readdir(handle)) {
    std::string entry_name = entry->d_name;
    if (entry_name != "." && entry_name != "..") names.push_back(entry_name);
  }
  ::closedir(handle);
  return names;
}

// The entry of `dir` spelled `name` in any letter case: the exact spelling
// if present, else the first such entry in byte order.
std::optional<std::string> FindInDirectory(const std::string& dir, const std::string& name) {
  std::string exact = JoinPath(dir, name);
  if (EntryExists(exact)) return exact;
  std::optional<std::string> found;
  for (const std::string& entry : ListDirectory(dir)) {
    if (EqualsIgnoringCase(entry, name) && (!found || entry < *found)) found = entry;
  }
  if (!found) return std::nullopt;
  return JoinPath(dir, *found);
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

std::optional<std::string> ResolveHostPath(const std::string& host_path);

// The host path of the directory `dir` names, found without regard to case.
std::optional<std::string> ResolveDirectory(const std::string& dir) {
  if (dir.empty() || dir == "/" || EntryExists(dir)) return dir;
  std::string key = dir;
  if (dir[0] != '/') {
    std::string cwd = WorkingDirectory();
    if (cwd.empty()) return ResolveHostPath(dir);
    key = cwd + '\0' + dir;
  }
  auto cached = FoundDirectories().find(key);
  if (cached != FoundDirectories().end() && EntryExists(cached->second)) return cached->second;
  std::optional<std::string> found = ResolveHostPath(dir);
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
  if (IsDotName(last)) {
    std::string path = JoinPath(*dir, last);
    if (!EntryExists(path)) return std::nullopt;
    return path;
  }
  return FindInDirectory(*dir, last);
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

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return local;
}

bool HasWildcard(const std::string& pattern) { return pattern.find_first_of("?*") != std::string::npos; }

// A name without wildcards names one file, as an open would find it: the
// exact spelling, else the first in byte order.
void KeepOneSpelling(std::vector<std::string>& matches, const std::string& name) {
  if (matches.size() < 2) return;
  auto exact = std::find(matches.begin(), matches.end(), name);
  std::string chosen = exact != matches.end() ? *exact : *std::min_element(matches.begin(), matches.end());
  matches.assign(1, chosen);
}

}  // namespace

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
    std::optional<std::string> dir = std::string();
    if (sep != std::string::npos) dir = sep == 0 ? std::optional<std::string>("/") : FindExisting(spec.substr(0, sep));
    if (dir) {
      for (const std::string& entry : ListDirectory(*dir)) {
        if (entry[0] == '.' || !MatchesWildcard(pattern, entry)) continue;
        // Without a directory before it, "C:x.c" would name a drive, which no
        // later open could reach.
        if (sep == std::string::npos && HasDrive(entry)) continue;
        if (IsOrdinaryFile(JoinPath(*dir, entry))) block->matches.push_back(entry);
      }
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

std::unique_ptr<TextStream> TextStream::OpenForReading(const std::string& path) {
  std::optional<std::string> host = FindExisting(path);
  if (!host) return nullptr;
  int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<TextStream>(new TextStream(file));
}

std::unique_ptr<TextStream> TextStream::OpenForWriting(const std::string& path) {
  std::optional<std::string> host = CreationPath(path);
  if (!host) return nullptr;
  int fd = ::open(host->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<TextStream>(new TextStream(file));
}

TextStream::~TextStream() {
  if (file_ != nullptr) std::fclose(file_);
}

bool TextStream::GetLine(std::string& line) {
  line.clear();
  if (file_ == nullptr || at_end_) return false;
  while (line.size() < kLinePiece) {
    int c = getc_unlocked(file_);
    if (c == EOF) {
      if (std::ferror(file_)) read_failed_ = true;
      at_end_ = true;
      break;
    }
    if (c == 0x1A) {
      at_end_ = true;
      break;
    }
    if (c == '\r') continue;
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  // A read error never hands on a line: the caller must not take a partial
  // text for a whole one.
  if (read_failed_) return false;
  return !line.empty();
}

bool TextStream::PutLine(const std::string& line) {
  if (file_ == nullptr) return false;
  std::size_t start = 0;
  while (start < line.size()) {
    std::size_t newline = line.find('\n', start);
    std::size_t end = newline == std::string::npos ? line.size() : newline;
    if (end > start && std::fwrite(line.data() + start, 1, end - start, file_) != end - start) return false;
    if (newline == std::string::npos) break;
    if (std::fwrite("\r\n", 1, 2, file_) != 2) return false;
    start = newline + 1;
  }
  return !std::ferror(file_);
}

bool TextStream::Close() {
  if (file_ == nullptr) return true;
  bool failed = std::ferror(file_) != 0;
  failed |= std::fclose(file_) != 0;
  file_ = nullptr;
  return !failed;
}

int rename(const std::string& oldpath, const std::string& newpath) {
  std::optional<std::string> from = FindExisting(oldpath);
  std::optional<std::string> to = CreationPath(newpath);
  if (!from || !to) return -1;
  if (::renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // File systems without RENAME_NOREPLACE: link() refuses an existing name.
  if (::link(from->c_str(), to->c_str()) != 0) return -1;
  return ::unlink(from->c_str()) == 0 ? 0 : -1;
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
  return ::chmod(target->c_str(), source_st.st_mode & 07777);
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
std::optional<struct stat> ExactStatus(const std::string& path, std::string& host) {
  std::optional<std::string> found = CreationPath(path);
  if (!found) return std::nullopt;
  host = *found;
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0) return std::nullopt;
  return st;
}

}  // namespace

EntryKind ExactEntryKind(const std::string& path) {
  std::string host;
  std::optional<struct stat> st = ExactStatus(path, host);
  if (!st) return EntryKind::kNone;
  if (S_ISREG(st->st_mode)) return EntryKind::kRegular;
  if (S_ISDIR(st->st_mode)) return EntryKind::kDirectory;
  if (S_ISLNK(st->st_mode)) return EntryKind::kSymbolicLink;
  return EntryKind::kOther;
}

int ClearReadOnlyExact(const std::string& path) {
  std::string host;
  std::optional<struct stat> st = ExactStatus(path, host);
  if (!st || !S_ISREG(st->st_mode)) return -1;
  return ::chmod(host.c_str(), (st->st_mode & 07777) | S_IWUSR);
}

int RemoveExact(const std::string& path) {
  std::string host;
  std::optional<struct stat> st = ExactStatus(path, host);
  if (!st || !(S_ISREG(st->st_mode) || S_ISLNK(st->st_mode))) return -1;
  return ::unlink(host.c_str());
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
