// The folder lock on Windows: a named mutex whose name is made of the
// folder's volume serial number and file ID, so that every path that leads
// to the folder (another spelling, a drive letter, a share) takes the same
// lock, and nothing is written into the folder for it. The system lets go
// of it when the process ends, however it ends.
#include <windows.h>

#include <cstdio>

#include "host/folderlock.h"
#include "host/internal/context_state.h"
#include "host/internal/host_windows_paths.h"

namespace host {

using namespace windows_host;

namespace {

// The name of the lock of the folder `dir` (a drive and directory as fnsplit
// gives them), "" where the folder cannot be opened.
std::wstring FolderLockName(const std::string& dir) {
  Handle folder(::CreateFileW(HostPath(dir + ".").c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!folder.valid() || !::GetFileInformationByHandle(folder.get(), &info) ||
      !Has(info.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY)) {
    return std::wstring();
  }
  wchar_t name[64];
  std::swprintf(name, sizeof name / sizeof name[0], L"Global\\incwrap-folder-%08lX-%08lX%08lX",
                static_cast<unsigned long>(info.dwVolumeSerialNumber), static_cast<unsigned long>(info.nFileIndexHigh),
                static_cast<unsigned long>(info.nFileIndexLow));
  return name;
}

}  // namespace

std::unique_ptr<FolderLock> FolderLock::Take(Context& context, const std::string& dir,
                                             const std::function<void()>& waiting) {
  std::wstring name = FolderLockName(dir);
  if (name.empty()) return nullptr;
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) return nullptr;
  std::unique_ptr<FolderLock> lock(new FolderLock(::HandleToLong(mutex), context));
  // A run that ended without letting go leaves the mutex abandoned: it is
  // free, and nothing of that run's is half done under it but a work file.
  DWORD taken = ::WaitForSingleObject(mutex, 0);
  if (taken == WAIT_TIMEOUT) {
    waiting();
    taken = WaitUnlessInterrupted(mutex);
  }
  if (taken != WAIT_OBJECT_0 && taken != WAIT_ABANDONED) return nullptr;
  Context::State& state = context.state();
  state.locked = lock.get();
  state.locked_dir = dir;
  state.backup_names.reset();
  return lock;
}

FolderLock::~FolderLock() {
  // What was listed under the lock is no longer known once another run may
  // change the folder.
  Context::State& state = context_.state();
  if (state.locked == this) {
    state.locked = nullptr;
    state.locked_dir.clear();
    state.backup_names.reset();
  }
  HANDLE mutex = ::LongToHandle(handle_);
  ::ReleaseMutex(mutex);
  ::CloseHandle(mutex);
}

}  // namespace host
