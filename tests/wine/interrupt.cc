// Interrupts a program as a user at its console does: starts it on a console
// of its own with this program's standard handles, waits until the file
// MARKER appears (the work file of the run, say), then sends it Ctrl-C,
// Ctrl-Break or the closing of its console, and ends with its exit status.
//
//   interrupt c|break|close MARKER PROGRAM ARGS...
//
// Ctrl-C goes through the console to every program on it, this one too,
// which lets it pass. Wine's console sends nothing else, so Ctrl-Break and
// the closing are sent as Windows sends every console event: a thread
// started in the program at the system's CtrlRoutine, given the event. Ends
// with 99 where the program could not be started or MARKER did not appear
// in ten seconds (the program is then stopped).
#include <windows.h>

#include <cstring>
#include <string>

namespace {

BOOL WINAPI LetPass(DWORD /*control*/) { return TRUE; }

HANDLE Inheritable(DWORD which) {
  HANDLE copy = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), ::GetStdHandle(which), ::GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return copy;
}

// Each argument quoted, its quotes and the backslashes before them escaped,
// as the C runtime splits a command line.
std::wstring CommandLine(int argc, wchar_t** argv) {
  std::wstring line;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) line += L' ';
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t* c = argv[i]; *c != L'\0'; ++c) {
      if (*c == L'\\') {
        ++backslashes;
        continue;
      }
      line.append(*c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
      backslashes = 0;
      line += *c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
  }
  return line;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 99;
  bool ctrl_c = std::wcscmp(argv[1], L"c") == 0;
  bool close = std::wcscmp(argv[1], L"close") == 0;
  const wchar_t* marker = argv[2];
  // The test's standard handles, before the console takes their place.
  HANDLE in = Inheritable(STD_INPUT_HANDLE), out = Inheritable(STD_OUTPUT_HANDLE), err = Inheritable(STD_ERROR_HANDLE);
  ::FreeConsole();
  if (!::AllocConsole()) return 99;
  ::SetConsoleCtrlHandler(LetPass, TRUE);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = in;
  start.hStdOutput = out;
  start.hStdError = err;
  PROCESS_INFORMATION process{};
  std::wstring line = CommandLine(argc - 3, argv + 3);
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process)) {
    return 99;
  }
  bool seen = false;
  for (int waited = 0; waited < 10000 && !seen; waited += 5) {
    seen = ::GetFileAttributesW(marker) != INVALID_FILE_ATTRIBUTES;
    if (seen || ::WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) break;
    ::Sleep(5);
  }
  if (!seen) {
    ::TerminateProcess(process.hProcess, 99);
    return 99;
  }
  if (ctrl_c) {
    ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  } else {
    auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine")));
    void* event = reinterpret_cast<void*>(static_cast<ULONG_PTR>(close ? CTRL_CLOSE_EVENT : CTRL_BREAK_EVENT));
    if (routine == nullptr || ::CreateRemoteThread(process.hProcess, nullptr, 0, routine, event, 0, nullptr) == nullptr) {
      ::TerminateProcess(process.hProcess, 99);
      return 99;
    }
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 99;
  ::GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
