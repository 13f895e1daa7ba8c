#include "host/path.h"

#include "host/lookup.h"

namespace host {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

PathParts fnsplit(const std::string& path) {
  PathParts parts;
  std::size_t start = path.find_first_not_of(' ');
  if (start == std::string::npos) return parts;
  std::string rest = path.substr(start);

  if (rest.size() >= 2 && rest[1] == ':') {
    parts.drive = rest.substr(0, 2);
    rest.erase(0, 2);
  }

  std::size_t last_sep = rest.find_last_of("\\/");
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

bool SplitsBackWhole(const PathParts& spec, const std::string& name) {
  PathParts parts = fnsplit(spec.drive + spec.dir + name);
  return parts.drive == spec.drive && parts.dir == spec.dir && parts.name + parts.ext == name;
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
