// The services on an exact path: what they reach, and what they never touch.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "host/fileops.h"
#include "host/program.h"
#include "support/scratch.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::ScratchDirectory;
using testsupport::WriteFile;

// A directory "Sub" holding a regular file, a case twin of it, a directory,
// links to a file and to nothing, and a FIFO.
class ExactPathTest : public testing::Test {
 protected:
  ExactPathTest() : scratch_("exact", ScratchDirectory::kEnter) {
    WriteFile("Sub/file.bak", "file\n");
    WriteFile("Sub/TWIN.BAK", "twin\n");
    WriteFile("Sub/target", "target\n");
    fs::create_directory("Sub/dir.bak");
    fs::create_symlink("target", "Sub/link.bak");
    fs::create_symlink("nothing", "Sub/dangling.bak");
    EXPECT_EQ(::mkfifo("Sub/fifo.bak", 0644), 0);
    fs::permissions("Sub/file.bak", fs::perms::owner_read);
    fs::permissions("Sub/TWIN.BAK", fs::perms::owner_read);
    fs::permissions("Sub/target", fs::perms::owner_read);
  }

  ScratchDirectory scratch_;
  Context context_;
};

// The same file however the path spells it and under every hard link; a
// link is an entry of its own, not what it leads to.
TEST_F(ExactPathTest, TheIdentityOfTheEntryAtTheExactPath) {
  std::optional<FileIdentity> file = ExactFileIdentity(context_, "Sub/file.bak");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(ExactFileIdentity(context_, "SUB/file.bak"), file);
  EXPECT_EQ(ExactFileIdentity(context_, "./Sub/../Sub/file.bak"), file);
  EXPECT_EQ(ExactFileIdentity(context_, fs::current_path().string() + "/Sub/file.bak"), file);
  fs::create_hard_link("Sub/file.bak", "Sub/second.bak");
  EXPECT_EQ(ExactFileIdentity(context_, "Sub/second.bak"), file);
  EXPECT_NE(ExactFileIdentity(context_, "Sub/TWIN.BAK"), file);
  std::optional<FileIdentity> link = ExactFileIdentity(context_, "Sub/link.bak");
  ASSERT_TRUE(link.has_value());
  EXPECT_NE(link, ExactFileIdentity(context_, "Sub/target"));
  EXPECT_EQ(ExactFileIdentity(context_, "Sub/FILE.BAK"), std::nullopt);  // the name only as spelled
  EXPECT_EQ(ExactFileIdentity(context_, "Sub/missing"), std::nullopt);
}

TEST_F(ExactPathTest, TheKindOfEntryAtTheExactPath) {
  EXPECT_EQ(ExactEntryKind(context_, "Sub/file.bak"), EntryKind::kRegular);
  EXPECT_EQ(ExactEntryKind(context_, "SUB/file.bak"), EntryKind::kRegular);  // the directory in any case
  EXPECT_EQ(ExactEntryKind(context_, "Sub/FILE.BAK"), EntryKind::kNone);     // the name only as spelled
  EXPECT_EQ(ExactEntryKind(context_, "Sub/twin.bak"), EntryKind::kNone);
  EXPECT_EQ(ExactEntryKind(context_, "Sub/dir.bak"), EntryKind::kDirectory);
  EXPECT_EQ(ExactEntryKind(context_, "Sub/link.bak"), EntryKind::kSymbolicLink);
  EXPECT_EQ(ExactEntryKind(context_, "Sub/dangling.bak"), EntryKind::kSymbolicLink);
  EXPECT_EQ(ExactEntryKind(context_, "Sub/fifo.bak"), EntryKind::kOther);
  EXPECT_EQ(ExactEntryKind(context_, "Sub\\file.bak"), EntryKind::kRegular);
  EXPECT_EQ(ExactEntryKind(context_, "Nowhere/file.bak"), EntryKind::kNone);
}

TEST_F(ExactPathTest, RemovesARegularFileOrALinkAsSpelledOnly) {
  EXPECT_NE(RemoveExact(context_, "Sub/twin.bak"), 0);
  EXPECT_NE(RemoveExact(context_, "Sub/FILE.BAK"), 0);
  EXPECT_NE(RemoveExact(context_, "Sub/dir.bak"), 0);
  EXPECT_NE(RemoveExact(context_, "Sub/fifo.bak"), 0);
  EXPECT_EQ(RemoveExact(context_, "SUB/file.bak"), 0);
  EXPECT_EQ(RemoveExact(context_, "Sub/link.bak"), 0);
  EXPECT_EQ(RemoveExact(context_, "Sub/dangling.bak"), 0);
  EXPECT_NE(RemoveExact(context_, "Sub/file.bak"), 0);
  EXPECT_EQ(ReadFile("Sub/TWIN.BAK"), "twin\n");
  EXPECT_EQ(ReadFile("Sub/target"), "target\n");
  EXPECT_TRUE(fs::is_directory("Sub/dir.bak"));
  EXPECT_TRUE(fs::is_fifo("Sub/fifo.bak"));
  EXPECT_FALSE(fs::exists(fs::symlink_status("Sub/file.bak")));
  EXPECT_FALSE(fs::exists(fs::symlink_status("Sub/link.bak")));
  EXPECT_FALSE(fs::exists(fs::symlink_status("Sub/dangling.bak")));
}

// Each closed standard descriptor is the null device afterwards; an open one
// is left as it was. Run in a child process, whose descriptors are its own.
TEST(StandardStreamsTest, ClosedOnesAreOpenedOnTheNullDevice) {
  struct stat null_device;
  ASSERT_EQ(::stat("/dev/null", &null_device), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int kept = ::open("/dev/zero", O_RDONLY);
    bool ready = kept >= 0 && ::dup2(kept, 1) == 1 && ::close(0) == 0 && ::close(2) == 0;
    OpenClosedStandardStreams();
    struct stat st[3];
    bool all = ready;
    for (int fd = 0; fd <= 2; ++fd) all = all && ::fstat(fd, &st[fd]) == 0;
    bool null0 = all && st[0].st_rdev == null_device.st_rdev && (::fcntl(0, F_GETFL) & O_ACCMODE) == O_RDONLY;
    bool zero1 = all && st[1].st_rdev != null_device.st_rdev;
    bool null2 = all && st[2].st_rdev == null_device.st_rdev && (::fcntl(2, F_GETFL) & O_ACCMODE) == O_WRONLY;
    ::_exit(null0 && zero1 && null2 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace host
