// What the Windows host's files share: paths as the wide calls take them.
#pragma once

#include <string>

namespace dos::windows_host {

// `path` (UTF-8) as the wide calls take it, with the long-path prefix where
// it is too long for the old limit.
std::wstring HostPath(const std::string& path);

}  // namespace dos::windows_host
