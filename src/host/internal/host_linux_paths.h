// What the Linux host's files share: where an exact path is, and the
// listing of a folder.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "host/context.h"
#include "host/fileops.h"
#include "host/folder.h"

namespace host::linux_host {

// A file's state (fileops.h) from its status.
FileState StateOf(const struct stat& st);

// `path` with each '\\' made the '/' that Linux takes.
std::string ToHostSeparators(std::string path);

struct DirectoryEntry {
  std::string name;
  unsigned char type;  // d_type: DT_UNKNOWN where the file system does not tell
  std::uint64_t inode;  // d_ino: the file's own number only where ListingTellsIdentities
};

// The entries of the folder `dir` (the folder itself where empty) relative
// to the open folder `folder`, without "." and "..", in the order read;
// none where it cannot be read. `complete`, where given: whether the
// listing was read to its end.
std::vector<DirectoryEntry> ListEntriesAt(int folder, const std::string& dir, bool* complete = nullptr);
// The same entries handed to `visit` one at a time as they are read, none
// of them kept (a folder of 100,000 files is never held whole); whether
// the listing was read to its end.
bool ForEachEntryAt(int folder, const std::string& dir, const std::function<void(DirectoryEntry& entry)>& visit);

// A name relative to an open folder (AT_FDCWD for the working directory).
struct Location {
  int folder;
  std::string name;
};

// Where `path` is as a file the program creates names it: in the folder
// entered (host::Folder) where the path's directory is that folder's, its last
// component as spelled; else the directory found without regard to case.
// Nothing for a path with a drive, without a last component, or in an
// entered folder that could not be opened. The folder entered in
// `context`, and the directories it has found.
std::optional<Location> ExactLocation(Context& context, const std::string& path);

// The host path for `path` as a file the program creates names it: the
// directory found without regard to case, the last component as spelled.
std::optional<std::string> ExactHostPath(Context& context, const std::string& path);

// Opens the folder `below` (components joined with '/' or '\\', optionally
// ending in one) relative to the open folder `from`, one component at a time,
// never through a symbolic link; -1 on failure with errno set.
int OpenFolderBelow(int from, const std::string& below);

}  // namespace host::linux_host

namespace host {

// What the search through a specification's folder listed of each file it
// found, where the folder's listing tells each entry's own identity and
// type (ListingTellsIdentities): the listing's look at each file is then
// answered without asking the file system again. Kept by a hash of the
// name, sorted once the search has noted them; a name whose hash another
// shares is asked through the handle.
struct TopFolder::Listed {
  struct Entry {
    std::uint64_t name_hash;
    std::uint64_t inode;
    EntryKind kind;
    bool operator<(const Entry& other) const { return name_hash < other.name_hash; }
  };
  bool tells_identities = false;
  std::uint64_t volume = 0;  // the folder's device: every file named in it, none mounted there
  std::vector<Entry> entries;
  bool sorted = false;

  static std::uint64_t HashOf(const std::string& name);
  // Notes an entry the search found, where the listing tells what it is.
  void Note(const linux_host::DirectoryEntry& entry);
  // The search is done: the entries sorted, and given no more room than
  // they take.
  void Seal();
  // The entry noted for `name`, or nothing.
  const Entry* Find(const std::string& name);
};

}  // namespace host
