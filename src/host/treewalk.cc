/*
 * Walks a directory tree depth first from its top and returns the paths, relative to the top, of
 * the files the caller's read_level lists at each level. read_level fills one TreeLevel for a
 * directory and says whether it was read; `unreadable` hears of each directory that could not be,
 * and such a directory adds nothing. Files of a level are taken in search order before any of its
 * subdirectories is walked, and subdirectories follow one another in search order.
 */
#include "host/internal/treewalk.h"

#include <algorithm>

#include "host/path.h"
#include "host/wildcard.h"

namespace host {

std::vector<std::string> WalkTree(const std::string& pattern, char separator,
                                  const std::function<LevelRead(const std::string& below, const std::string& prefix,
                                                                TreeLevel& level)>& read_level,
                                  const std::function<void(const std::string&)>& unreadable,
                                  const std::function<void(const std::string&)>& walked) {
  std::vector<std::string> found;
  // The directories still to walk, as paths below the top, the next on top.
  std::vector<std::string> pending(1);
  while (!pending.empty()) {
    std::string below = std::move(pending.back());
    pending.pop_back();
    // The top is the empty path, so its names get no leading separator: with '/', names below
    // "src" become "src/name".
    std::string prefix = below.empty() ? below : below + separator;
    TreeLevel level;
    LevelRead read = read_level(below, prefix, level);
    if (read == LevelRead::kUnreadable) unreadable(below);
    if (read != LevelRead::kRead) continue;
    if (walked) walked(below);
    std::sort(level.files.begin(), level.files.end(), SearchOrderLess);
    // A pattern without wildcards names one file, so of its case-insensitive matches only one
    // spelling stays.
    if (!HasWildcard(pattern)) KeepOneSpelling(level.files, pattern);
    for (const std::string& name : level.files) found.push_back(prefix + name);
    std::sort(level.subdirectories.begin(), level.subdirectories.end(), SearchOrderLess);
    // Pushed in reverse so the first subdirectory in search order is popped, and walked, first.
    for (auto sub = level.subdirectories.rbegin(); sub != level.subdirectories.rend(); ++sub) {
      pending.push_back(prefix + *sub);
    }
  }
  return found;
}

}  // namespace host
