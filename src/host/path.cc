#include "host/path.h"

#include "host/lookup.h"

namespace host {

PathParts fnsplit(const std::string& path) {
  PathParts parts;
  std::size_t start = path.find_first_not_of(' ');
  if (start == std::string::npos) return parts;
  std::string rest = path.substr(start);

  if (rest.size() >= 2 && rest[1] == ':') {
    parts.drive = rest.substr(0, 2);
    rest.erase(0, 2);
  }

  std::size_t last_sep = LastSeparator(rest);
  std::size_t file_start = last_sep == std::string::npos ? 0 : last_sep + 1;
  std::string file = rest.substr(file_start);
  parts.dir = rest.substr(0, file_start);

  // "." and ".." name directories, not a file with an extension.
  if (file == "." || file == "..") {
    parts.dir += file;
    return parts;
  }
  std::size_t dot = file.rfind('.');
  if (dot == std::string::npos) {
    parts.name = file;
  } else {
    parts.name = file.substr(0, dot);
    parts.ext = file.substr(dot);
  }
  return parts;
}

std::string fnmerge(const PathParts& parts) {
  std::string path;
  if (!parts.drive.empty()) {
    path += parts.drive[0];
    path += ':';
  }
  if (!parts.dir.empty()) {
    path += parts.dir;
    if (!IsSeparator(parts.dir.back())) path += '\\';
  }
  path += parts.name;
  if (!parts.ext.empty()) {
    if (parts.ext[0] != '.') path += '.';
    path += parts.ext;
  }
  return path;
}

namespace {

// Where fnsplit cuts `path`: its drive from `drive` to `dir`, its directory
// from there to `name`, its name to `ext` and its extension to the end. All
// at the end where the path is blank.
struct Cuts {
  std::size_t drive, dir, name, ext;
};

Cuts CutsOf(std::string_view path) {
  std::size_t drive = path.find_first_not_of(' ');
  if (drive == std::string_view::npos) return {path.size(), path.size(), path.size(), path.size()};
  std::size_t dir = path.size() - drive >= 2 && path[drive + 1] == ':' ? drive + 2 : drive;
  std::size_t last_sep = LastSeparator(path.substr(dir));
  std::size_t name = last_sep == std::string_view::npos ? dir : dir + last_sep + 1;
  std::string_view file = path.substr(name);
  // "." and ".." belong to the directory.
  if (file == "." || file == "..") return {drive, dir, path.size(), path.size()};
  std::size_t dot = file.rfind('.');
  return {drive, dir, name, dot == std::string_view::npos ? path.size() : name + dot};
}

}  // namespace

std::string_view ExtensionOf(std::string_view path) { return path.substr(CutsOf(path).ext); }

// Compared where the joined path is cut, without fnsplit's copies: the
// listing asks it of every entry of a folder.
bool SplitsBackWhole(const PathParts& spec, const std::string& name) {
  std::string joined = spec.drive + spec.dir + name;
  std::string_view path = joined;
  Cuts cuts = CutsOf(path);
  return path.substr(cuts.drive, cuts.dir - cuts.drive) == spec.drive &&
         path.substr(cuts.dir, cuts.name - cuts.dir) == spec.dir && path.substr(cuts.name) == name;
}

// Built in one string, the components appended where they stand: the run
// keys each file's paths several times.
std::string PathKey(Context& context, const std::string& path) {
  std::string key;
  key.reserve(path.size() + 1);
  std::size_t at = 0;
  if (path.size() >= 2 && path[1] == ':') {
    key.assign(path, 0, 2);
    at = 2;
  }
  if (at < path.size() && IsSeparator(path[at])) key += '/';
  while (at < path.size()) {
    std::size_t end = at;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::size_t length = end - at;
    if (length > 0 && !(length == 1 && path[at] == '.')) {
      if (!key.empty() && key.back() != '/' && key.back() != ':') key += '/';
      key.append(path, at, length);
    }
    at = end + 1;
  }
  return NameKey(context, key);
}

}  // namespace host
