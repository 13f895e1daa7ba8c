// Whether a Linux folder folds letter case. The folder is asked first (the
// casefold flag of ext4 and f2fs); then one of its names is looked up in a
// letter case its listing does not hold, which finds a file only where the
// file system folds case, whatever inode number it gives (a FUSE file
// system may give each spelling its own), and also where a share lists two
// spellings; a folder without a name to try goes by the kind of its file
// system.
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/internal/context_state.h"
#include "host/internal/host_linux_paths.h"
#include "host/lettercase.h"
#include "host/wildcard.h"

#ifndef FS_CASEFOLD_FL
#define FS_CASEFOLD_FL 0x40000000
#endif

namespace host {

namespace {

constexpr long kMsdosMagic = 0x4d44;       // vfat, msdos
constexpr long kExfatMagic = 0x2011BAB0;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char Flipped(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

// The names of a listing, as hashes sorted: a folder of 100,000 files is
// not held as names. Two names of one hash only make a spelling count as
// listed, and another name is tried.
using NameHashes = std::vector<std::uint64_t>;

bool Listed(const NameHashes& names, const std::string& name) {
  return std::binary_search(names.begin(), names.end(), std::hash<std::string>()(name));
}

// `name` in another letter case that the listing does not hold: every
// letter flipped, or only the first; nothing where both are listed.
std::optional<std::string> UnlistedSpelling(const std::string& name, const NameHashes& names) {
  std::string all = name;
  for (char& c : all) c = Flipped(c);
  if (!Listed(names, all)) return all;
  std::string first = name;
  for (char& c : first) {
    if (!IsAsciiLetter(c)) continue;
    c = Flipped(c);
    break;
  }
  if (!Listed(names, first)) return first;
  return std::nullopt;
}

// Each name of the folder open as `fd` handed to `visit`, from the start.
void EachName(int fd, const std::function<bool(const std::string& name)>& visit) {
  int listing = ::dup(fd);
  if (listing < 0) return;
  DIR* handle = ::fdopendir(listing);
  if (handle == nullptr) {
    ::close(listing);
    return;
  }
  ::rewinddir(handle);
  while (const dirent* entry = ::readdir(handle)) {
    std::string name = entry->d_name;
    if (name != "." && name != ".." && !visit(name)) break;
  }
  ::closedir(handle);
}

// The answer of a lookup in a letter case the listing does not hold: a
// file found, or none, or no answer at all where no name can be tried.
// The folder is read twice: its names' hashes, then the names to try.
std::optional<bool> LookedUpInOtherCase(int fd) {
  NameHashes names;
  EachName(fd, [&names](const std::string& name) {
    names.push_back(std::hash<std::string>()(name));
    return true;
  });
  std::sort(names.begin(), names.end());
  std::optional<bool> answer;
  EachName(fd, [&](const std::string& name) {
    bool has_letter = false;
    for (char c : name) has_letter = has_letter || IsAsciiLetter(c);
    if (!has_letter) return true;
    std::optional<std::string> other = UnlistedSpelling(name, names);
    if (!other) return true;
    struct stat as_listed, in_other_case;
    if (::fstatat(fd, name.c_str(), &as_listed, AT_SYMLINK_NOFOLLOW) != 0) return true;
    if (::fstatat(fd, other->c_str(), &in_other_case, AT_SYMLINK_NOFOLLOW) == 0) {
      answer = true;
      return false;
    }
    if (errno == ENOENT) {
      answer = false;
      return false;
    }
    return true;
  });
  return answer;
}

bool FolderFoldsCase(int fd) {
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0) return true;
  std::optional<bool> looked_up = LookedUpInOtherCase(fd);
  if (looked_up) return *looked_up;
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return false;
  long kind = static_cast<long>(fs.f_type);
  return kind == kMsdosMagic || kind == kExfatMagic;
}

}  // namespace

bool FoldsCase(Context& context, const std::string& dir) {
  std::map<std::string, bool>& answers = context.state().folds_case;
  auto known = answers.find(dir);
  if (known != answers.end()) return known->second;
  std::optional<linux_host::Location> at = linux_host::ExactLocation(context, dir + ".");
  if (!at) return false;
  bool folds = false;
  if (at->folder != AT_FDCWD && at->name == ".") {
    folds = FolderFoldsCase(at->folder);  // the entered folder, through its handle
  } else if (int fd = ::openat(at->folder, at->name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    folds = FolderFoldsCase(fd);
    ::close(fd);
  }
  answers[dir] = folds;
  return folds;
}

std::string UpperCaseName(const std::string& name) { return AsciiUpper(name); }

}  // namespace host
