// Paths looked up on Linux without regard to letter case.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <functional>
#include <map>
#include <string>

#include "host/internal/context_state.h"
#include "host/internal/host_linux_paths.h"
#include "host/lettercase.h"
#include "host/lookup.h"
#include "host/path.h"
#include "host/wildcard.h"

namespace host {

std::string linux_host::ToHostSeparators(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool linux_host::ForEachEntryAt(int folder, const std::string& dir,
                                const std::function<void(DirectoryEntry& entry)>& visit) {
  int fd = ::openat(folder, dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* handle = ::fdopendir(fd);
  if (handle == nullptr) {
    ::close(fd);
    return false;
  }
  // readdir tells its end from a failure only by errno; a clean end leaves
  // errno as the caller had it.
  int saved = errno;
  errno = 0;
  DirectoryEntry entry;
  while (const dirent* found = ::readdir(handle)) {
    entry.name = found->d_name;
    if (entry.name != "." && entry.name != "..") {
      entry.type = found->d_type;
      entry.inode = found->d_ino;
      visit(entry);
    }
    errno = 0;
  }
  bool complete = errno == 0;
  if (complete) errno = saved;
  ::closedir(handle);
  return complete;
}

std::vector<linux_host::DirectoryEntry> linux_host::ListEntriesAt(int folder, const std::string& dir,
                                                                   bool* complete) {
  std::vector<DirectoryEntry> entries;
  bool listed = ForEachEntryAt(folder, dir, [&entries](DirectoryEntry& entry) { entries.push_back(std::move(entry)); });
  if (complete != nullptr) *complete = listed;
  return entries;
}

namespace {

using linux_host::DirectoryEntry;
using linux_host::ListEntriesAt;
using linux_host::ToHostSeparators;

bool EntryExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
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

using FoundDirectories = std::map<std::string, std::string>;

// The host path of the directory `dir` names, found without regard to case.
// With `found_before` (a context's), a directory found once in another case
// is not looked for again: without it every file operation on "SRC/x.c"
// would list the parent of src again.
std::optional<std::string> ResolveDirectory(const std::string& dir, FoundDirectories* found_before) {
  if (dir.empty() || dir == "/" || EntryExists(dir)) return dir;
  if (found_before == nullptr) return WalkHostPath(dir);
  std::string key = dir;
  if (dir[0] != '/') {
    std::string cwd = WorkingDirectory();
    if (cwd.empty()) return WalkHostPath(dir);
    key = cwd + '\0' + dir;
  }
  auto cached = found_before->find(key);
  if (cached != found_before->end() && EntryExists(cached->second)) return cached->second;
  std::optional<std::string> found = WalkHostPath(dir);
  if (found) (*found_before)[key] = *found;
  return found;
}

std::optional<std::string> ResolveHostPath(const std::string& host_path) {
  if (host_path.empty()) return std::nullopt;
  if (EntryExists(host_path)) return host_path;
  std::string parent, last;
  SplitLast(host_path, parent, last);
  if (last.empty() || last == "/") return std::nullopt;
  std::optional<std::string> dir = ResolveDirectory(parent, nullptr);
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
std::optional<std::string> CreationPath(const std::string& path, FoundDirectories& found_before) {
  if (HasDrive(path)) return std::nullopt;
  std::string host = ToHostSeparators(path);
  std::size_t slash = host.rfind('/');
  if (slash == std::string::npos) return host;
  std::string last = host.substr(slash + 1);
  if (last.empty()) return std::nullopt;
  if (slash == 0) return host;
  std::optional<std::string> dir = ResolveDirectory(host.substr(0, slash), &found_before);
  if (!dir) return std::nullopt;
  return JoinPath(*dir, last);
}

}  // namespace

std::optional<std::string> linux_host::ExactHostPath(Context& context, const std::string& path) {
  return CreationPath(path, context.state().found_directories);
}

std::optional<std::string> FindExisting(const std::string& path) {
  if (path.empty() || HasDrive(path)) return std::nullopt;
  return ResolveHostPath(ToHostSeparators(path));
}

// As spelled, but where the folder's file system folds letter case, its
// last component as the file system compares it.
std::string NameKey(Context& context, const std::string& path) {
  std::size_t start = path.size();
  while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\') --start;
  std::string dir = path.substr(0, start);
  if (!FoldsCase(context, dir)) return path;
  return dir + AsciiUpper(path.substr(start));
}

}  // namespace host
