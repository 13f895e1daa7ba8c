// The directory search on Windows: the program's own matcher over a plain
// listing, because the system's patterns also match the 8.3 short names
// ("*.C" would find FOO.CPP). The listing gives each file's attributes and
// file ID with its name: a search through a specification's folder keeps
// them, so that what each file is is not asked again.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/folder.h"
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
bool IsOrdinaryEntry(const std::string& dir, const std::string& name, DWORD attributes) {
  const DWORD excluded = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
  if (name.empty() || name[0] == '.' || Has(attributes, excluded) || IsDeviceName(name)) return false;
  if (Has(attributes, FILE_ATTRIBUTE_REPARSE_POINT)) return LinkLeadsToRegularFile(dir + name);
  return true;
}

// What a directory holds for the search: its ordinary files, each with what
// the listing tells of it, and the directories a tree search enters:
// neither links (reparse points), which could lead out of the tree or round
// in a loop, nor hidden or system ones, nor names beginning with '.'.
struct FoundFile {
  std::string name;
  TopFolder::Listed::Entry entry;
};
struct Listing {
  std::vector<FoundFile> files;
  std::vector<std::string> subdirectories;
};

enum class ListingRead { kRead, kMissing, kUnreadable };

bool IsEnteredDirectory(const std::string& name, DWORD attributes) {
  const DWORD excluded = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  return Has(attributes, FILE_ATTRIBUTE_DIRECTORY) && !Has(attributes, excluded) && !name.empty() && name[0] != '.';
}

// The folder's entries come in pieces of this many bytes.
constexpr std::size_t kListingPiece = 64 * 1024;

// Lists `dir`, which is empty, a drive ("C:") or ends in a separator,
// through a handle on the folder: its listing gives each entry's attributes
// and file ID with its name, and the folder its volume's serial number.
ListingRead ListDirectory(const std::string& dir, Listing& listing) {
  EndIfInterrupted();  // a tree may take a while
  Handle folder(::CreateFileW(HostPath(dir + ".").c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folder.valid()) {
    DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY
               ? ListingRead::kMissing
               : ListingRead::kUnreadable;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(folder.get(), &info)) return ListingRead::kUnreadable;
  if (!Has(info.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY)) return ListingRead::kMissing;
  std::vector<std::uint64_t> piece(kListingPiece / sizeof(std::uint64_t));  // the entries' alignment
  FILE_INFO_BY_HANDLE_CLASS from = FileIdBothDirectoryRestartInfo;
  while (::GetFileInformationByHandleEx(folder.get(), from, piece.data(), static_cast<DWORD>(kListingPiece))) {
    from = FileIdBothDirectoryInfo;
    const char* at = reinterpret_cast<const char*>(piece.data());
    for (;;) {
      const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
      std::string name = Utf8(std::wstring(entry->FileName, entry->FileNameLength / sizeof(wchar_t)));
      if (IsOrdinaryEntry(dir, name, entry->FileAttributes)) {
        std::uint64_t file = static_cast<std::uint64_t>(entry->FileId.QuadPart);
        listing.files.push_back(
            FoundFile{name, {IdentityFrom(info.dwVolumeSerialNumber, file), KindOf(entry->FileAttributes)}});
      }
      if (IsEnteredDirectory(name, entry->FileAttributes)) listing.subdirectories.push_back(name);
      if (entry->NextEntryOffset == 0) break;
      at += entry->NextEntryOffset;
    }
  }
  // An empty drive root has no entries at all.
  DWORD error = ::GetLastError();
  return error == ERROR_NO_MORE_FILES || error == ERROR_FILE_NOT_FOUND ? ListingRead::kRead
                                                                        : ListingRead::kUnreadable;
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

// The files of a folder are named through its path on this host. What the
// listing tells of each match is noted in `listed`, where given.
int FindFirstByPath(const std::string& spec, FileSearch* search, TopFolder::Listed* listed) {
  std::vector<std::string> matches;
  std::string dir = DirectoryOf(spec);
  std::string pattern = spec.substr(dir.size());
  PathParts parts = fnsplit(spec);
  Listing listing;
  ListDirectory(dir, listing);
  for (const FoundFile& file : listing.files) {
    if (!MatchesFolded(pattern, file.name) || !SplitsBackWhole(parts, file.name)) continue;
    matches.push_back(file.name);
    if (listed != nullptr) listed->entries[file.name] = file.entry;
  }
  return StartSearch(search, std::move(matches), pattern);
}

std::vector<std::string> FindInTreeNoting(const std::string& spec,
                                          const std::function<void(const std::string&)>& unreadable,
                                          const std::function<void(const std::string&)>& read_one,
                                          TopFolder::Listed* listed) {
  std::string dir = DirectoryOf(spec);
  std::string pattern = spec.substr(dir.size());
  PathParts shown = fnsplit(spec);
  std::string spec_dir = shown.dir;
  auto read_level = [&](const std::string& /*below*/, const std::string& prefix, TreeLevel& level) {
    Listing listing;
    ListingRead read = ListDirectory(dir + prefix, listing);
    if (read != ListingRead::kRead) return read == ListingRead::kMissing ? LevelRead::kMissing : LevelRead::kUnreadable;
    shown.dir = spec_dir + prefix;
    for (const FoundFile& file : listing.files) {
      if (!MatchesFolded(pattern, file.name) || !SplitsBackWhole(shown, file.name)) continue;
      level.files.push_back(file.name);
      if (listed != nullptr) listed->entries[prefix + file.name] = file.entry;
    }
    for (const std::string& sub : listing.subdirectories) {
      if (DirectorySplitsBackWhole(shown, sub)) level.subdirectories.push_back(sub);
    }
    return LevelRead::kRead;
  };
  return WalkTree(pattern, JoiningSeparator(spec_dir), read_level, unreadable, read_one);
}

}  // namespace

int findfirst(Context& /*context*/, const std::string& spec, FileSearch* search) {
  return FindFirstByPath(spec, search, nullptr);
}

std::vector<std::string> FindInTree(const std::string& spec,
                                    const std::function<void(const std::string&)>& unreadable,
                                    const std::function<void(const std::string&)>& read_one) {
  return FindInTreeNoting(spec, unreadable, read_one, nullptr);
}

int FindFirstIn(const TopFolder& top, const std::string& spec, FileSearch* search) {
  return FindFirstByPath(spec, search, top.listed());
}

std::vector<std::string> FindInTree(const TopFolder& top, const std::string& spec,
                                    const std::function<void(const std::string&)>& unreadable,
                                    const std::function<void(const std::string&)>& read_one) {
  return FindInTreeNoting(spec, unreadable, read_one, top.listed());
}

}  // namespace host
