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
  // Where `dir` is the folder entered in `context` (host::Folder), the
  // context knows the lock is held until the lock goes: what a listing of
  // the folder shows meanwhile stays true of it but for the run's own
  // changes (MayExist).
  static std::unique_ptr<FolderLock> Take(Context& context, const std::string& dir,
                                          const std::function<void()>& waiting);

  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  FolderLock(long handle, Context& context) : handle_(handle), context_(context) {}
  long handle_;
  Context& context_;
};

}  // namespace host
