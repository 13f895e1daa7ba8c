// Path split and merge in the manner of the DOS library. Both '\' and '/'
// separate directories. Nothing is cut: on this host names have no 8.3 limit.
#pragma once

#include <string>
#include <string_view>

#include "host/context.h"

namespace host {

struct PathParts {
  std::string drive;  // "C:" or empty
  std::string dir;    // up to and with the last separator, or empty
  std::string name;
  std::string ext;    // from the last dot of the last component, dot included
};

PathParts fnsplit(const std::string& path);
std::string fnmerge(const PathParts& parts);

inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Where the last '\' or '/' of `path` is, or npos: find_last_of("\\/"),
// without its library call for every byte.
inline std::size_t LastSeparator(std::string_view path) {
  for (std::size_t at = path.size(); at > 0; --at) {
    if (IsSeparator(path[at - 1])) return at - 1;
  }
  return std::string_view::npos;
}

// The extension fnsplit finds in `path`, as a view into it: for a test of
// a name's extension, which needs none of fnsplit's copies.
std::string_view ExtensionOf(std::string_view path);

// This host's own separator.
#ifdef _WIN32
constexpr char kHostSeparator = '\\';
#else
constexpr char kHostSeparator = '/';
#endif

// The separator a tree search puts between the folders it adds to the
// directory `typed` of a specification: the last one typed there, so that a
// shown path never mixes '\' and '/' ("src/*.c" gives "src/util/str.c",
// "src\*.c" gives "src\util\str.c"); the host's own where none is typed.
inline char JoiningSeparator(std::string_view typed) {
  std::size_t at = LastSeparator(typed);
  return at == std::string_view::npos ? kHostSeparator : typed[at];
}

// Whether the path begins with a drive ("C:").
inline bool HasDrive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

// The form in which two paths of one run name the same file: "sub/./a.c"
// and "sub//a.c" are "sub/a.c", compared as the host's file system compares
// names (NameKey). Only the text is looked at: a linked directory and its
// target give different keys.
std::string PathKey(Context& context, const std::string& path);

// The caller names a found file by joining it to the specification's drive
// and directory; a name that splits back otherwise would reach another path
// or none: "a\b.c" holds a separator, and without a directory " x.c" loses
// its blank and "C:x.c" reads as a drive.
bool SplitsBackWhole(const PathParts& spec, const std::string& name);

}  // namespace host
