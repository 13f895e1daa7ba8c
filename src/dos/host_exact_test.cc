// The services on an exact path: what they reach, and what they never touch.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dos/host.h"
#include "testsupport/scratch.h"

namespace dos {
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
    // Each regular file, the link's target included, keeps only owner read, so any write bit added
    // later shows, even one made through the link.
    fs::permissions("Sub/file.bak", fs::perms::owner_read);
    fs::permissions("Sub/TWIN.BAK", fs::perms::owner_read);
    fs::permissions("Sub/target", fs::perms::owner_read);
  }

  ScratchDirectory scratch_;
};

// Directory components resolve in any letter case, but the last component only as spelled:
// "twin.bak" misses "TWIN.BAK". Links are reported as links and never followed, so the dangling
// one is still a kSymbolicLink. A backslash works as a separator.
TEST_F(ExactPathTest, TheKindOfEntryAtTheExactPath) {
  EXPECT_EQ(ExactEntryKind("Sub/file.bak"), EntryKind::kRegular);
  EXPECT_EQ(ExactEntryKind("SUB/file.bak"), EntryKind::kRegular);  // the directory in any case
  EXPECT_EQ(ExactEntryKind("Sub/FILE.BAK"), EntryKind::kNone);     // the name only as spelled
  EXPECT_EQ(ExactEntryKind("Sub/twin.bak"), EntryKind::kNone);
  EXPECT_EQ(ExactEntryKind("Sub/dir.bak"), EntryKind::kDirectory);
  EXPECT_EQ(ExactEntryKind("Sub/link.bak"), EntryKind::kSymbolicLink);
  EXPECT_EQ(ExactEntryKind("Sub/dangling.bak"), EntryKind::kSymbolicLink);
  EXPECT_EQ(ExactEntryKind("Sub/fifo.bak"), EntryKind::kOther);
  EXPECT_EQ(ExactEntryKind("Sub\\file.bak"), EntryKind::kRegular);
  EXPECT_EQ(ExactEntryKind("Nowhere/file.bak"), EntryKind::kNone);
}

// Adding owner write turns owner_read alone (0400) into 0600. Every other call must fail and leave
// its entry's bits as they were: the case twin, the link (its target stays 0400) and the FIFO.
TEST_F(ExactPathTest, ReadOnlyIsClearedOnARegularFileAsSpelledOnly) {
  EXPECT_EQ(ClearReadOnlyExact("SUB/file.bak"), 0);
  EXPECT_EQ(fs::status("Sub/file.bak").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_NE(ClearReadOnlyExact("Sub/twin.bak"), 0);
  EXPECT_EQ(fs::status("Sub/TWIN.BAK").permissions(), fs::perms::owner_read);
  EXPECT_NE(ClearReadOnlyExact("Sub/link.bak"), 0);
  EXPECT_EQ(fs::status("Sub/target").permissions(), fs::perms::owner_read);
  EXPECT_NE(ClearReadOnlyExact("Sub/fifo.bak"), 0);
  EXPECT_EQ(fs::status("Sub/fifo.bak").permissions(), fs::perms(0644));
}

// The failing calls come first, so the entries they must spare are still there for the checks
// below. Once "SUB/file.bak" is gone, "Sub/file.bak" names nothing and fails.
TEST_F(ExactPathTest, RemovesARegularFileOrALinkAsSpelledOnly) {
  EXPECT_NE(RemoveExact("Sub/twin.bak"), 0);
  EXPECT_NE(RemoveExact("Sub/FILE.BAK"), 0);
  EXPECT_NE(RemoveExact("Sub/dir.bak"), 0);
  EXPECT_NE(RemoveExact("Sub/fifo.bak"), 0);
  EXPECT_EQ(RemoveExact("SUB/file.bak"), 0);
  EXPECT_EQ(RemoveExact("Sub/link.bak"), 0);
  EXPECT_EQ(RemoveExact("Sub/dangling.bak"), 0);
  EXPECT_NE(RemoveExact("Sub/file.bak"), 0);
  EXPECT_EQ(ReadFile("Sub/TWIN.BAK"), "twin\n");
  EXPECT_EQ(ReadFile("Sub/target"), "target\n");
  EXPECT_TRUE(fs::is_directory("Sub/dir.bak"));
  EXPECT_TRUE(fs::is_fifo("Sub/fifo.bak"));
  // symlink_status looks at the entry itself, not its target, so a dangling link would still count
  // as existing here.
  EXPECT_FALSE(fs::exists(fs::symlink_status("Sub/file.bak")));
  EXPECT_FALSE(fs::exists(fs::symlink_status("Sub/link.bak")));
  EXPECT_FALSE(fs::exists(fs::symlink_status("Sub/dangling.bak")));
}

}  // namespace
}  // namespace dos
