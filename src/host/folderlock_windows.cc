// The folder lock on Windows: none yet; runs in one folder are not kept
// apart.
#include "host/folderlock.h"

namespace host {

std::unique_ptr<FolderLock> FolderLock::Take(const std::string& /*dir*/, const std::function<void()>& /*waiting*/) {
  return nullptr;
}

FolderLock::~FolderLock() { static_cast<void>(handle_); }

}  // namespace host
