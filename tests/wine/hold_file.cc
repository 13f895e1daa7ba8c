// Holds a file open as another program may (an editor, an indexer, a virus
// scanner): for reading, sharing reading and writing but not deletion, so
// that the file can be neither renamed nor replaced meanwhile.
//
//   hold_file PATH MILLISECONDS MARKER
//
// MARKER is created once the file is held; the file is let go after
// MILLISECONDS.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  HANDLE held = ::CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
  if (held == INVALID_HANDLE_VALUE) return 1;
  HANDLE marker = ::CreateFileA(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (marker == INVALID_HANDLE_VALUE) return 1;
  ::CloseHandle(marker);
  ::Sleep(static_cast<DWORD>(std::atol(argv[2])));
  ::CloseHandle(held);
  return 0;
}
