// What the Linux host's files share: where an exact path is, and the
// listing of a folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "host/context.h"
#include "host/fileops.h"

namespace host::linux_host {

// A file's state (fileops.h) from its status.
FileState StateOf(const struct stat& st);

// `path` with each '\\' made the '/' that Linux takes.
std::string ToHostSeparators(std::string path);

struct DirectoryEntry {
  std::string name;
  unsigned char type;  // d_type: DT_UNKNOWN where the file system does not tell
};

// The entries of the folder `dir` (the folder itself where empty) relative
// to the open folder `folder`, without "." and "..", in the order read;
// none where it cannot be read. `complete`, where given: whether the
// listing was read to its end.
std::vector<DirectoryEntry> ListEntriesAt(int folder, const std::string& dir, bool* complete = nullptr);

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
