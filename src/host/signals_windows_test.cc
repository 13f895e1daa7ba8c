// Interruptions on Windows. The console events come as Windows sends them: a
// thread started at the system's CtrlRoutine with the event. Each case ends
// a process of its own (a death test), which works in the test's directory.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/stdout.h"
#include "host/signals.h"
#include "host/textstream.h"
#include "support/scratch.h"

namespace host {
namespace {

using testsupport::WriteFile;

// Sends the console event `control` to this process, and waits until its
// handlers have run where `wait` (they never return for a closed console).
void SendConsoleEvent(DWORD control, bool wait = true) {
  auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine")));
  ASSERT_NE(routine, nullptr);
  HANDLE thread = ::CreateThread(nullptr, 0, routine, reinterpret_cast<void*>(static_cast<ULONG_PTR>(control)), 0,
                                 nullptr);
  ASSERT_NE(thread, nullptr);
  if (wait) ::WaitForSingleObject(thread, INFINITE);
  ::CloseHandle(thread);
}

constexpr char kDirectory[] = "INCWRAP_INTERRUPTION_TEST_DIR";

// The test's directory is made by the test, and named to the process that a
// death test starts, which enters it.
class InterruptionTest : public testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (!GTEST_FLAG_GET(internal_run_death_test).empty()) return;
    scratch_.emplace("interruption", testsupport::ScratchDirectory::kEnter);
    ::SetEnvironmentVariableA(kDirectory, scratch_->path().string().c_str());
  }

  static void EnterTestDirectory() {
    char dir[MAX_PATH];
    if (::GetEnvironmentVariableA(kDirectory, dir, sizeof dir) == 0 || !::SetCurrentDirectoryA(dir)) std::exit(98);
  }

  std::optional<testsupport::ScratchDirectory> scratch_;
  Context context_;
};

// An installation under way finishes first: what the run does under the
// guard after the event came is all done, and the run ends when it goes.
TEST_F(InterruptionTest, ControlBreakWaitsForTheGuardThenEndsWith130) {
  EXPECT_EXIT(
      {
        EnterTestDirectory();
        HandleSignals();
        {
          InterruptGuard installing;
          SendConsoleEvent(CTRL_BREAK_EVENT);
          // A call on the host, where the run would end without the guard.
          const std::string_view installed = "installed\n";
          console::Write(installed.data(), installed.size());
          WriteFile("finished", "");
        }
        std::exit(0);
      },
      testing::ExitedWithCode(130), "^Interrupted.\r?\n$");
  EXPECT_TRUE(std::filesystem::exists("finished"));
}

// Ctrl-C, and a closed console as SIGHUP; the work file being written goes,
// a file the run made before it stays.
TEST_F(InterruptionTest, TheWorkFileBeingWrittenIsRemoved) {
  const struct {
    DWORD control;
    int status;
  } cases[] = {{CTRL_C_EVENT, 130}, {CTRL_BREAK_EVENT, 130}, {CTRL_CLOSE_EVENT, 129}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    std::filesystem::remove("work.cnv");
    EXPECT_EXIT(
        {
          EnterTestDirectory();
          HandleSignals();
          std::unique_ptr<TextStream> done = TextStream::OpenForWriting(context_, "done.cnv");
          done->Close();
          std::unique_ptr<TextStream> work = TextStream::OpenForWriting(context_, "work.cnv");
          work->PutLine("text\n");
          SendConsoleEvent(c.control, c.control != CTRL_CLOSE_EVENT);
          // The run goes on until it next calls on the host.
          for (int i = 0; i < 1000; ++i) {
            work->PutLine(std::string(1000, 'x') + "\n");
            ::Sleep(1);
          }
          std::exit(0);
        },
        testing::ExitedWithCode(c.status), "^Interrupted.\r?\n$");
    EXPECT_FALSE(std::filesystem::exists("work.cnv"));
    EXPECT_TRUE(std::filesystem::exists("done.cnv"));
  }
}

}  // namespace
}  // namespace host
