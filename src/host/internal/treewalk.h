// The order of a search over a directory tree, the same on every host: the
// files of a directory first, then its subdirectories one after the other,
// each walked whole, all in search order.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace host {

// One directory as a host has read it: the files that match and the
// subdirectories to enter, in any order.
struct TreeLevel {
  std::vector<std::string> files;
  std::vector<std::string> subdirectories;
};
enum class LevelRead { kRead, kMissing, kUnreadable };

// Walks from the top ("" below it) depth first. `read_level` reads the
// directory `below` the top (a path joined with `separator`), given also
// `prefix`, the same path with a trailing `separator` where it is not
// empty. A directory read
// as unreadable goes to `unreadable`; a missing one is passed over; each one
// read goes to `walked`, where given, in the order of the walk. Returns the
// matches as paths below the top. A `pattern` without wildcards keeps one
// spelling of the name in each directory.
std::vector<std::string> WalkTree(const std::string& pattern, char separator,
                                  const std::function<LevelRead(const std::string& below, const std::string& prefix,
                                                                TreeLevel& level)>& read_level,
                                  const std::function<void(const std::string&)>& unreadable,
                                  const std::function<void(const std::string&)>& walked = nullptr);

}  // namespace host
