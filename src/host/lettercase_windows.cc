// Windows file systems find names without regard to letter case.
#include "host/lettercase.h"

#include "host/internal/host_windows_paths.h"
#include "host/wildcard.h"

namespace host {

bool FoldsCase(Context& /*context*/, const std::string& /*dir*/) { return true; }

// A text that is no UTF-8 (no name on this host) keeps its bytes above 127.
std::string UpperCaseName(const std::string& name) {
  if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), static_cast<int>(name.size()), nullptr, 0) ==
      0) {
    return AsciiUpper(name);
  }
  return windows_host::Utf8(windows_host::FoldCase(windows_host::Wide(name)));
}

}  // namespace host
