// One run at a time in a folder: an exclusive advisory lock on the folder
// itself, so that nothing is written into it for the lock.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/context.h"

namespace host {

class FolderLock {
 public:
  // Locks the folder `dir`, a drive and directory as fnsplit gives them ("" is
  // the current folder), waiting while another process holds it; `waiting`
  // is called once before the wait. Nothing where the folder cannot be opened
  // or its file system offers no such lock: the caller goes on without it.
  static std::unique_ptr<FolderLock> Take(Context& context, const std::string& dir,
                                          const std::function<void()>& waiting);

  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  explicit FolderLock(long handle) : handle_(handle) {}
  long handle_;
};

}  // namespace host
