// Paths looked up on disk. Names are found without regard to letter case,
// component by component; where several names differ only in case, the
// exact spelling wins, else the first in byte order. A drive ("C:") names
// nothing here.
#pragma once

#include <optional>
#include <string>

#include "host/context.h"

namespace host {

// The on-disk path that `path` names, found without regard to case, or
// nothing when it names no entry. Looked for afresh each time: for the
// support files and the specifications, not for the files of the run.
std::optional<std::string> FindExisting(const std::string& path);

// The form in which the file system of the path's folder tells names apart:
// two paths of one directory with the same key name the same file. Linux
// keeps names as spelled, except in a folder whose file system folds letter
// case (FoldsCase); Windows ignores letter case.
std::string NameKey(Context& context, const std::string& path);

}  // namespace host
