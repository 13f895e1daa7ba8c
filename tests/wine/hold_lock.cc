// Holds a folder's lock as another run of incwrap does, through the
// program's own host layer.
//
//   hold_lock DIR MILLISECONDS MARKER
//
// DIR is "." for the current folder. MARKER is created once the lock is
// held; the lock is let go after MILLISECONDS.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "host/folderlock.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  std::string dir = argv[1];
  host::Context context;
  std::unique_ptr<host::FolderLock> lock = host::FolderLock::Take(context, dir == "." ? "" : dir, [] {});
  if (!lock) return 1;
  HANDLE marker = ::CreateFileA(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (marker == INVALID_HANDLE_VALUE) return 1;
  ::CloseHandle(marker);
  ::Sleep(static_cast<DWORD>(std::atol(argv[2])));
  return 0;
}
