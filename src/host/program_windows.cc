// The running program on Windows.
#include <windows.h>

#include <string>
#include <vector>

#include "host/internal/host_windows_paths.h"
#include "host/program.h"

// The C runtime's split of the wide command line, with no wildcard expansion:
// the program matches wildcards itself.
struct WideStartupInfo {
  int newmode;
};
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int expand_wildcards,
                              WideStartupInfo* info);

namespace host {

using namespace windows_host;

// argv has the names through the ANSI code page, where a letter outside it
// is lost; the wide command line has them all.
std::vector<std::string> Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  WideStartupInfo info{0};
  if (__wgetmainargs(&count, &wide, &environment, 0, &info) != 0 || wide == nullptr) {
    return std::vector<std::string>(argv, argv + argc);
  }
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  return arguments;
}

std::string ProgramPath(const char* argv0) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) break;
    if (length < buffer.size()) {
      buffer.resize(length);
      // A program started by a long path is named with the prefix.
      if (buffer.compare(0, 4, L"\\\\?\\") == 0) buffer.erase(0, 4);
      return Utf8(buffer);
    }
    buffer.resize(buffer.size() * 2);  // cut short: try a larger buffer
  }
  return argv0 != nullptr ? argv0 : "";
}

// A file the run opens never takes the place of a standard stream here, as
// it could on Linux; a missing standard handle is still given the null
// device, so that nothing writes through an unset one. Standard output gets
// it for reading only: the report fails as on a closed stream, as on Linux.
// The Windows heap keeps freed blocks for the next allocations.
void KeepFreedMemory() {}

void OpenClosedStandardStreams() {
  for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    HANDLE current = ::GetStdHandle(which);
    if (current != nullptr && current != INVALID_HANDLE_VALUE) continue;
    HANDLE null_device = ::CreateFileW(L"NUL", which == STD_ERROR_HANDLE ? GENERIC_WRITE : GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (null_device != INVALID_HANDLE_VALUE) ::SetStdHandle(which, null_device);
  }
}

}  // namespace host
