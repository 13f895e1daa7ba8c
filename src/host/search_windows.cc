// The directory search on Windows: the program's own matcher over a plain
// listing, because the system's patterns also match the 8.3 short names
// ("*.C" would find FOO.CPP).
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "host/internal/host_windows_paths.h"
#include "host/path.h"
#include "host/search.h"
#include "host/internal/treewalk.h"
#include "host/wildcard.h"

namespace host {

using namespace windows_host;

namespace {

// A folded name as characters, for the wildcard matcher.
std::u32string FoldedCharacters(const std::string& name) {
  std::wstring folded = FoldCase(Wide(name));
  std::u32string characters;
  for (std::size_t i = 0; i < folded.size(); ++i) {
    char32_t c = folded[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < folded.size() && folded[i + 1] >= 0xDC00 && folded[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (folded[++i] - 0xDC00);
    }
    characters.push_back(c);
  }
  return characters;
}

bool MatchesFolded(const std::string& pattern, const std::string& name) {
  return MatchesWildcard(FoldedCharacters(pattern), FoldedCharacters(name));
}

bool LinkLeadsToRegularFile(const std::string& path) {
  Handle target(::CreateFileW(HostPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return target.valid() && IsRegularFile(target.get());
}

// What the search lists: ordinary files, neither directories nor hidden or
// system files, and no names beginning with '.', which Linux hides.
bool IsOrdinaryEntry(const std::string& dir, const WIN32_FIND_DATAW& entry) {
  const std::string name = Utf8(entry.cFileName);
  const DWORD excluded = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
  if (name.empty() || name[0] == '.' || Has(entry.dwFileAttributes, excluded) || IsDeviceName(name)) return false;
  if (Has(entry.dwFileAttributes, FILE_ATTRIBUTE_REPARSE_POINT)) return LinkLeadsToRegularFile(dir + name);
  return true;
}

// What a directory holds for the search: its ordinary files, and the
// directories a tree search enters: neither links (reparse points), which
// could lead out of the tree or round in a loop, nor hidden or system ones,
// nor names beginning with '.'.
struct Listing {
  std::vector<std::string> files;
  std::vector<std::string> subdirectories;
};

enum class ListingRead { kRead, kMissing, kUnreadable };

bool IsEnteredDirectory(const WIN32_FIND_DATAW& entry) {
  const DWORD excluded = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  return Has(entry.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY) && !Has(entry.dwFileAttributes, excluded) &&
         entry.cFileName[0] != '.';
}

// Lists `dir`, which is empty, a drive ("C:") or ends in a separator.
ListingRead ListDirectory(const std::string& dir, Listing& listing) {
  EndIfInterrupted();  // a tree may take a while
  WIN32_FIND_DATAW entry;
  HANDLE search = ::FindFirstFileExW(HostPath(dir + "*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return ListingRead::kRead;  // an empty drive root
    return error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY ? ListingRead::kMissing
                                                                     : ListingRead::kUnreadable;
  }
  do {
    if (IsOrdinaryEntry(dir, entry)) listing.files.push_back(Utf8(entry.cFileName));
    if (IsEnteredDirectory(entry)) listing.subdirectories.push_back(Utf8(entry.cFileName));
  } while (::FindNextFileW(search, &entry));
  bool failed = ::GetLastError() != ERROR_NO_MORE_FILES;
  ::FindClose(search);
  return failed ? ListingRead::kUnreadable : ListingRead::kRead;
}

// The drive and directory of a specification, up to and with its last
// separator: "C:*.c" searches the current directory of drive C.
std::string DirectoryOf(const std::string& spec) {
  std::size_t sep = spec.find_last_of("\\/");
  if (sep == std::string::npos && HasDrive(spec)) sep = 1;
  return sep == std::string::npos ? std::string() : spec.substr(0, sep + 1);
}

bool DirectorySplitsBackWhole(const PathParts& at, const std::string& name) {
  PathParts parts = fnsplit(at.drive + at.dir + name + "/");
  return parts.drive == at.drive && parts.dir == at.dir + name + "/";
}

// The files of a folder are named through its path on this host.
int FindFirstByPath(const std::string& spec, FileSearch* search) {
  std::vector<std::string> matches;
  std::string dir = DirectoryOf(spec);
  std::string pattern = spec.substr(dir.size());
  PathParts parts = fnsplit(spec);
  Listing listing;
  ListDirectory(dir, listing);
  for (const std::string& entry : listing.files) {
    if (MatchesFolded(pattern, entry) && SplitsBackWhole(parts, entry)) matches.push_back(entry);
  }
  return StartSearch(search, std::move(matches), pattern);
}

}  // namespace

int findfirst(Context& /*context*/, const std::string& spec, FileSearch* search) {
  return FindFirstByPath(spec, search);
}

std::vector<std::string> FindInTree(const std::string& spec,
                                    const std::function<void(const std::string&)>& unreadable,
                                    const std::function<void(const std::string&)>& read_one) {
  std::string dir = DirectoryOf(spec);
  std::string pattern = spec.substr(dir.size());
  PathParts shown = fnsplit(spec);
  std::string spec_dir = shown.dir;
  auto read_level = [&](const std::string& /*below*/, const std::string& prefix, TreeLevel& level) {
    Listing listing;
    ListingRead read = ListDirectory(dir + prefix, listing);
    if (read != ListingRead::kRead) return read == ListingRead::kMissing ? LevelRead::kMissing : LevelRead::kUnreadable;
    shown.dir = spec_dir + prefix;
    for (const std::string& name : listing.files) {
      if (MatchesFolded(pattern, name) && SplitsBackWhole(shown, name)) level.files.push_back(name);
    }
    for (const std::string& sub : listing.subdirectories) {
      if (DirectorySplitsBackWhole(shown, sub)) level.subdirectories.push_back(sub);
    }
    return LevelRead::kRead;
  };
  return WalkTree(pattern, read_level, unreadable, read_one);
}

int FindFirstIn(const TopFolder& /*top*/, const std::string& spec, FileSearch* search) {
  return FindFirstByPath(spec, search);
}

std::vector<std::string> FindInTree(const TopFolder& /*top*/, const std::string& spec,
                                    const std::function<void(const std::string&)>& unreadable,
                                    const std::function<void(const std::string&)>& read_one) {
  return FindInTree(spec, unreadable, read_one);
}

}  // namespace host
