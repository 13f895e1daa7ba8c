// Windows file systems find names without regard to letter case.
#include "host/lettercase.h"

#include "host/host_windows_paths.h"

namespace host {

bool FoldsCase(const std::string& /*dir*/) { return true; }

std::string UpperCaseName(const std::string& name) {
  return windows_host::Utf8(windows_host::FoldCase(windows_host::Wide(name)));
}

}  // namespace host
