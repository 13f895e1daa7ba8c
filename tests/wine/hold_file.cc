// Holds a file open as another program may (an editor, an indexer, a virus
// scanner): for reading, sharing reading and writing but not deletion, so
// that the file can be neither renamed nor replaced meanwhile; with
// `exclusive`, sharing nothing, so that it cannot even be read.
//
//   hold_file PATH MILLISECONDS MARKER [exclusive]
//
// MARKER is created once the file is held; the file is let go after
// MILLISECONDS.
#include <windows.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "exclusive") == 0)) return 2;
  DWORD sharing = argc == 5 ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE held = ::CreateFileA(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 1;
  HANDLE marker = ::CreateFileA(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (marker == INVALID_HANDLE_VALUE) return 1;
  ::CloseHandle(marker);
  ::Sleep(static_cast<DWORD>(std::atol(argv[2])));
  ::CloseHandle(held);
  return 0;
}
