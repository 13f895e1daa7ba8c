// Interruptions on Windows: Ctrl-C and Ctrl-Break at the console, and the
// console closed (or the user logging off, the system shutting down).
// Windows has no SIGPIPE or SIGXFSZ: a failed write fails as it is.
//
// Windows calls the handler on a thread of its own, beside the run, so the
// handler only notes the interruption. The run ends at the next point where
// it calls on the host (a read, a write, a line of the report, a listing, a
// wait), never while an InterruptGuard lives: the work file it is writing is
// removed, the report so far is written, "Interrupted." goes to standard
// error, and the status is that of the Linux program for the like signal:
// 130 (SIGINT) for Ctrl-C and Ctrl-Break, 129 (SIGHUP) for a closed console.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <optional>
#include <string>

#include "host/stdout.h"
#include "host/internal/host_windows_paths.h"
#include "host/signals.h"

namespace host {

using namespace windows_host;

namespace {

constexpr int kInterruptedStatus = 128 + 2;   // SIGINT's
constexpr int kConsoleClosedStatus = 128 + 1;  // SIGHUP's

// What the handler's thread and the run share: the handler only sets
// `status` and `noted`, lock-free atomics; the rest is the run's.
struct Interruption {
  std::atomic<int> status{0};          // the interruption's exit status, 0 while none came
  std::atomic<HANDLE> noted{nullptr};  // an event set when one came, for the run's waits
  int guards = 0;              // InterruptGuards alive
  // The work file to remove: its path, its identity, and its handle while
  // its stream has it open.
  bool watching = false;
  std::string work_path;
  std::optional<FileId> work_id;  // none where the file system gives no IDs
  HANDLE work_file = INVALID_HANDLE_VALUE;
};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<HANDLE>::is_always_lock_free,
              "the handler touches lock-free atomics only");

Interruption& TheInterruption() {
  static Interruption interruption;
  return interruption;
}

BOOL WINAPI OnConsoleControl(DWORD control) {
  Interruption& interruption = TheInterruption();
  bool interrupt = control == CTRL_C_EVENT || control == CTRL_BREAK_EVENT;
  int none = 0;
  interruption.status.compare_exchange_strong(none, interrupt ? kInterruptedStatus : kConsoleClosedStatus);
  ::SetEvent(interruption.noted);
  if (interrupt) return TRUE;
  // The system ends the process as soon as this returns: the run ends it
  // first, within the few seconds the system gives.
  ::Sleep(INFINITE);
  return TRUE;
}

// The run's own work file goes: its stream's handle is closed first, since
// it shares no deletion, and the file at its path is removed only while it
// is that very file. Without an identity to tell, only while the stream
// still had it open, which kept its name from changing.
void RemoveWorkFile(Interruption& interruption) {
  if (!interruption.watching) return;
  bool open = interruption.work_file != INVALID_HANDLE_VALUE;
  if (open) ::CloseHandle(interruption.work_file);
  interruption.work_file = INVALID_HANDLE_VALUE;
  if (interruption.work_id) {
    DeleteEntry(interruption.work_path, &*interruption.work_id);
  } else if (open) {
    DeleteEntry(interruption.work_path);
  }
}

[[noreturn]] void EndInterrupted(Interruption& interruption) {
  RemoveWorkFile(interruption);
  console::Flush();
  std::fputs("Interrupted.\n", stderr);
  std::fflush(stderr);
  ::ExitProcess(static_cast<UINT>(interruption.status.load()));
}

}  // namespace

void HandleSignals() {
  Interruption& interruption = TheInterruption();
  interruption.noted = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // A program started with Ctrl-C ignored (as by "start /b") is not called
  // for it: the system keeps it ignored.
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

// The work file is named and removed through its path here (see
// windows_host::RemoveOnInterrupt).
void RemoveOnInterrupt(int /*folder*/, const std::string& /*name*/, unsigned long long /*device*/,
                       unsigned long long /*inode*/) {}

void ForgetFolder(int /*folder*/) {}

InterruptGuard::InterruptGuard() { ++TheInterruption().guards; }

InterruptGuard::~InterruptGuard() {
  --TheInterruption().guards;
  windows_host::EndIfInterrupted();
}

namespace windows_host {

void EndIfInterrupted() {
  Interruption& interruption = TheInterruption();
  if (interruption.guards > 0 || interruption.status.load() == 0) return;
  EndInterrupted(interruption);
}

DWORD WaitUnlessInterrupted(HANDLE object) {
  HANDLE noted = TheInterruption().noted;
  if (noted != nullptr) {
    HANDLE both[] = {object, noted};
    DWORD woken = ::WaitForMultipleObjects(2, both, FALSE, INFINITE);
    if (woken == WAIT_OBJECT_0 || woken == WAIT_ABANDONED_0) return woken;
    if (woken != WAIT_OBJECT_0 + 1) return WAIT_FAILED;
    EndIfInterrupted();
    // Held off by a guard: the wait goes on to its end.
  }
  return ::WaitForSingleObject(object, INFINITE);
}

void RemoveOnInterrupt(const std::string& path, HANDLE file) {
  InterruptGuard changing;
  Interruption& interruption = TheInterruption();
  interruption.watching = false;
  interruption.work_file = INVALID_HANDLE_VALUE;
  interruption.work_path = path;
  interruption.work_id = IdOf(file);
  interruption.work_file = file;
  interruption.watching = true;
}

void ClosingFile(HANDLE file) {
  Interruption& interruption = TheInterruption();
  if (interruption.work_file == file) interruption.work_file = INVALID_HANDLE_VALUE;
}

}  // namespace windows_host

}  // namespace host
