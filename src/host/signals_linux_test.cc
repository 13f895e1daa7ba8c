/*
 * Checks the Linux signal handling by running each scenario in a forked child that installs the
 * handlers, raises a signal or provokes a failing write, and exits with a telling status if it
 * survives. The parent waits, then judges how the child ended and what it left in the scratch
 * folder. Statuses 96, 98 and 99 mark a failed setup step and 97 a raise that did not end the
 * child, so a wrong ending shows which step went astray.
 */
#include "host/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "host/folder.h"
#include "host/textstream.h"
#include "support/scratch.h"

namespace host {
namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Each test runs its program in a child process, which the signals end;
// the child's standard error goes to the file "stderr".
class SignalsTest : public ::testing::Test {
 protected:
  struct Ending {
    bool by_signal;
    int number;  // the exit status, or the signal that ended it
  };

  // The child's standard error goes to the scratch file "stderr" before the body runs, so
  // ExpectInterrupted can read what the handler wrote. _exit leaves without running exit handlers
  // or the test fixture's destructors in the child.
  static Ending RunChild(const std::function<void()>& body) {
    pid_t child = ::fork();
    if (child == 0) {
      int err = ::open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(99);
      body();
      ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by the signal's default action is told apart from one that exited. For
    // example, SIGINT handled by the run gives an exit status of 130, not a death by signal 2.
    if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
    return {false, WEXITSTATUS(status)};
  }

  static void ExpectInterrupted(const Ending& ending, int signal) {
    // An ending by the signal itself means the handler was never installed or never reached _exit.
    EXPECT_FALSE(ending.by_signal) << "ended by signal " << ending.number;
    EXPECT_EQ(ending.number, 128 + signal);
    EXPECT_EQ(ReadFile("stderr"), "Interrupted.\n");
  }

  testsupport::ScratchDirectory scratch_{"signals", testsupport::ScratchDirectory::kEnter};
  Context context_;
};

TEST_F(SignalsTest, AnInterruptionRemovesTheWorkFileBeingWritten) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    // Rewritten on each pass and checked afterwards, so only the watched work file may disappear.
    WriteFile("other.cnv", "not ours");
    Ending ending = RunChild([this, signal] {
      HandleSignals();
      std::unique_ptr<TextStream> work = TextStream::OpenForWriting(context_, "work.cnv");
      if (!work || !work->PutLine("text\n")) ::_exit(98);
      ::raise(signal);
      ::_exit(97);
    });
    ExpectInterrupted(ending, signal);
    EXPECT_EQ(::access("work.cnv", F_OK), -1) << "the work file is gone";
    EXPECT_EQ(ReadFile("other.cnv"), "not ours");
  }
}

// The work file of a folder entered is removed through the folder's handle,
// wherever its path leads by then; once the run has left the folder, it is
// no longer watched.
TEST_F(SignalsTest, AWorkFileInAnEnteredFolderIsRemovedThroughItsHandle) {
  // With the folder left, the work file moved with it to Moved must stay. While the folder is
  // entered, the file is removed there through the folder's descriptor.
  for (bool left : {false, true}) {
    SCOPED_TRACE(left ? "folder left" : "folder entered");
    std::filesystem::remove_all("Sub");
    std::filesystem::remove_all("Moved");
    std::filesystem::create_directory("Sub");
    Ending ending = RunChild([this, left] {
      HandleSignals();
      std::shared_ptr<const TopFolder> top = TopFolder::Open("");
      std::unique_ptr<Folder> folder = Folder::Enter(context_, *top, "", "Sub/");
      std::unique_ptr<TextStream> work = TextStream::OpenForWriting(context_, "Sub/work.cnv");
      if (!work || !work->PutLine("text\n")) ::_exit(98);
      // The folder's path leads elsewhere now.
      if (::rename("Sub", "Moved") != 0 || ::mkdir("Sub", 0755) != 0) ::_exit(96);
      // A file of the same name at the old path has another inode, so the check on device and
      // inode keeps it.
      WriteFile("Sub/work.cnv", "another folder's");
      if (left) folder.reset();
      ::raise(SIGINT);
      ::_exit(97);
    });
    ExpectInterrupted(ending, SIGINT);
    EXPECT_EQ(ReadFile("Sub/work.cnv"), "another folder's");
    EXPECT_EQ(::access("Moved/work.cnv", F_OK) == 0, left) << "removed only while the folder is entered";
  }
}

TEST_F(SignalsTest, AFileNoLongerTheWorkFileStays) {
  // Installed under the input's name; then another file at the work path.
  Ending ending = RunChild([this] {
    HandleSignals();
    std::unique_ptr<TextStream> work = TextStream::OpenForWriting(context_, "work.cnv");
    if (!work || !work->Close()) ::_exit(98);
    // After the rename, the work file's identity lives on as work.c. The new work.cnv has another
    // inode, so neither file is removed.
    if (::rename("work.cnv", "work.c") != 0) ::_exit(96);
    WriteFile("work.cnv", "put there later");
    ::raise(SIGINT);
    ::_exit(97);
  });
  ExpectInterrupted(ending, SIGINT);
  EXPECT_EQ(ReadFile("work.c"), "");
  EXPECT_EQ(ReadFile("work.cnv"), "put there later");
}

TEST_F(SignalsTest, AGuardHoldsTheInterruptionOffUntilItGoes) {
  Ending ending = RunChild([this] {
    HandleSignals();
    std::unique_ptr<TextStream> work = TextStream::OpenForWriting(context_, "work.cnv");
    if (!work) ::_exit(98);
    {
      // The SIGTERM raised inside both guards is held until the outer guard goes. Both marker
      // files are therefore written before the outer destructor ends the run and removes work.cnv.
      InterruptGuard outer;
      {
        InterruptGuard inner;
        ::raise(SIGTERM);
        WriteFile("inner.done", "");
      }
      WriteFile("outer.done", "");
    }
    ::_exit(97);
  });
  ExpectInterrupted(ending, SIGTERM);
  EXPECT_EQ(::access("inner.done", F_OK), 0);
  EXPECT_EQ(::access("outer.done", F_OK), 0);
  EXPECT_EQ(::access("work.cnv", F_OK), -1);
}

TEST_F(SignalsTest, ASignalIgnoredAtTheStartStaysIgnored) {
  Ending ending = RunChild([] {
    ::signal(SIGHUP, SIG_IGN);
    HandleSignals();
    ::raise(SIGHUP);
    ::_exit(7);
  });
  EXPECT_FALSE(ending.by_signal);
  EXPECT_EQ(ending.number, 7);
}

TEST_F(SignalsTest, AWriteToAClosedPipeFailsInsteadOfEndingTheRun) {
  Ending ending = RunChild([] {
    HandleSignals();
    int ends[2];
    if (::pipe(ends) != 0) ::_exit(98);
    ::close(ends[0]);
    // With SIGPIPE ignored, the write returns -1 with EPIPE instead of ending the child.
    bool failed = ::write(ends[1], "x", 1) == -1 && errno == EPIPE;
    ::_exit(failed ? 5 : 6);
  });
  EXPECT_FALSE(ending.by_signal) << "ended by signal " << ending.number;
  EXPECT_EQ(ending.number, 5);
}

TEST_F(SignalsTest, AWriteBeyondTheFileSizeLimitFailsInsteadOfEndingTheRun) {
  Ending ending = RunChild([] {
    HandleSignals();
    // With a 1024-byte limit, the first 2048-byte write is cut to 1024 bytes. The next write fails
    // with EFBIG instead of SIGXFSZ ending the child.
    struct rlimit limit = {1024, 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(98);
    int file = ::open("big", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string text(2048, 'x');
    bool failed = file >= 0 && ::write(file, text.data(), text.size()) == 1024 &&
                  ::write(file, text.data(), text.size()) == -1 && errno == EFBIG;
    ::_exit(failed ? 5 : 6);
  });
  EXPECT_FALSE(ending.by_signal) << "ended by signal " << ending.number;
  EXPECT_EQ(ending.number, 5);
}

}  // namespace
}  // namespace host
