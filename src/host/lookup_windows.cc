// Paths looked up on Windows, whose file system finds names without regard
// to letter case itself.
#include <windows.h>

#include <optional>
#include <string>

#include "host/internal/host_windows_paths.h"
#include "host/lookup.h"

namespace host {

using namespace windows_host;

std::optional<std::string> FindExisting(const std::string& path) {
  if (path.empty() || !Exists(AttributesOf(path))) return std::nullopt;
  return path;
}

std::string NameKey(Context& /*context*/, const std::string& path) { return Utf8(FoldCase(Wide(path))); }

}  // namespace host
