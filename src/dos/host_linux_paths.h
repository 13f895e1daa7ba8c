// What the Linux host's files share: the host path of an exact path.
#pragma once

#include <optional>
#include <string>

namespace dos::linux_host {

// The host path for `path` as a file the program creates names it: the
// directory found without regard to case, the last component as spelled.
// Nothing for a path with a drive or without a last component.
std::optional<std::string> ExactHostPath(const std::string& path);

}  // namespace dos::linux_host
