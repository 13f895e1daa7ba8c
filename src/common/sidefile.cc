#include "common/sidefile.h"

#include "host/path.h"

namespace {

// Where the name of the path's last component begins: past its last
// separator, or past the drive; fnsplit's split, for a path that does not
// begin with a blank.
std::size_t NameStart(const std::string& path) {
  std::size_t start = host::HasDrive(path) ? 2 : 0;
  std::size_t separator = host::LastSeparator(path);
  return separator != std::string::npos && separator >= start ? separator + 1 : start;
}

}  // namespace

std::string SideFilePath(const std::string& path, SideFile which, const Options& options) {
  const char* extension = which == SideFile::kWorkFile ? ".cnv" : ".bak";
  if (options.WholeName) return path + extension;
  // The path up to its extension, cut where it stands: what fnsplit and
  // fnmerge give, without their copies, for all but a path that begins
  // with a blank (fnsplit drops those) or ends in "." or "..".
  std::size_t name = NameStart(path);
  bool dot_name = path.compare(name, std::string::npos, ".") == 0 || path.compare(name, std::string::npos, "..") == 0;
  if (!dot_name && (path.empty() || path[0] != ' ')) {
    std::size_t dot = path.rfind('.');
    return path.substr(0, dot != std::string::npos && dot >= name ? dot : path.size()) + extension;
  }
  host::PathParts parts = host::fnsplit(path);
  parts.ext = extension;
  return host::fnmerge(parts);
}
