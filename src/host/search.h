// The directory search: the files of one directory that a wildcard
// specification matches, and the same search over a whole directory tree.
//
// Names are found without regard to letter case; the search takes the
// wildcards '?' and '*' in name and extension.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "host/context.h"

namespace host {

class TopFolder;

// A search in progress: `name` is the file found last, as spelled on disk,
// without directory.
struct FileSearch {
  std::string name;
  std::vector<std::string> matches;
  std::size_t next = 0;
};

// Ordinary files only: regular files and symbolic links to regular files,
// no directories, no names beginning with '.', and only names that fnsplit
// gives back whole after joining them to the specification's drive and
// directory (never one holding a '\\'); the folder entered in `context`
// through its handle. Returns 0 while a file matches,
// non-zero when none (more) does. Matches come in SearchOrderLess.
int findfirst(Context& context, const std::string& spec, FileSearch* search);
int findnext(FileSearch* search);

// The end of each host's findfirst: the matches of `pattern` put in
// SearchOrderLess, one spelling kept of a name without wildcards, and the
// first of them found.
int StartSearch(FileSearch* search, std::vector<std::string> matches, const std::string& pattern);

// The search of findfirst over a whole directory tree: the matches in the
// specification's directory and then, depth first, in every directory below
// it; in each directory its files first, in SearchOrderLess, then its
// subdirectories one after the other in the same order. Each match is given
// as its path below the specification's directory, components spelled as on
// disk and joined with the separator typed last in the specification's
// directory, or the host's own where none is (JoiningSeparator: "util/Foo.c"
// for "src/*.c", "util\\Foo.c" for "src\\*.c"). Directories whose names begin
// with '.' are not entered, nor are symbolic links to directories. Each
// directory that exists but cannot be read or searched is passed to
// `unreadable` as its path below the specification's directory, without a
// trailing separator ("" for the specification's directory itself), when
// the search reaches it; the search goes on. Each directory the search
// reads is passed to `walked`, where given, the same way, in the order of
// the search, whether or not it holds a match.
std::vector<std::string> FindInTree(const std::string& spec,
                                    const std::function<void(const std::string&)>& unreadable,
                                    const std::function<void(const std::string&)>& walked = nullptr);

// The two searches through the specification's folder `top`, opened for the
// specification's drive and directory (TopFolder::Open): the folder is not
// looked up by its path again.
int FindFirstIn(const TopFolder& top, const std::string& spec, FileSearch* search);
std::vector<std::string> FindInTree(const TopFolder& top, const std::string& spec,
                                    const std::function<void(const std::string&)>& unreadable,
                                    const std::function<void(const std::string&)>& walked = nullptr);

}  // namespace host
