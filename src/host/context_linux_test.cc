// The host's state belongs to the context it was given: a folder entered in
// one context is not the folder of another, and goes with its Folder.
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/vfs.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/context.h"
#include "host/fileops.h"
#include "host/folder.h"
#include "host/search.h"
#include "support/scratch.h"

namespace host {
namespace {

namespace fs = std::filesystem;

std::optional<FileIdentity> IdentityOnDisk(const std::string& path) {
  Context fresh;  // enters nothing: the path as it is now
  return ExactFileIdentity(fresh, path);
}

// The file systems whose listing tells each entry's own identity.
bool ListingTells(const char* folder) {
  struct statfs fs;
  if (::statfs(folder, &fs) != 0) return false;
  auto type = static_cast<unsigned long>(fs.f_type);
  return type == EXT4_SUPER_MAGIC || type == XFS_SUPER_MAGIC || type == BTRFS_SUPER_MAGIC || type == TMPFS_MAGIC;
}

TEST(ContextTest, AFolderEnteredBelongsToItsContextAlone) {
  testsupport::ScratchDirectory scratch("context", testsupport::ScratchDirectory::kEnter);
  fs::create_directory("Sub");
  testsupport::WriteFile("Sub/a.c", "first\n");
  std::optional<FileIdentity> first = IdentityOnDisk("Sub/a.c");
  ASSERT_TRUE(first);

  Context entering, other;
  std::shared_ptr<const TopFolder> top = TopFolder::Open("");
  std::unique_ptr<Folder> folder = Folder::Enter(entering, *top, "", "Sub/");
  // The folder is swapped for another of the same name.
  fs::rename("Sub", "Old");
  fs::create_directory("Sub");
  testsupport::WriteFile("Sub/a.c", "second\n");
  std::optional<FileIdentity> second = IdentityOnDisk("Sub/a.c");
  ASSERT_TRUE(second);
  ASSERT_NE(first, second);

  // Through the folder held open in its own context; by path in any other.
  EXPECT_EQ(ExactFileIdentity(entering, "Sub/a.c"), first);
  EXPECT_EQ(ExactFileIdentity(other, "Sub/a.c"), second);
  // Entering in another context leaves the first one's folder as it was.
  std::unique_ptr<Folder> elsewhere = Folder::Enter(other, *top, "", "Sub/");
  EXPECT_EQ(ExactFileIdentity(entering, "Sub/a.c"), first);
  EXPECT_EQ(ExactFileIdentity(other, "Sub/a.c"), second);
  // Once its Folder goes, the context reaches the path as it is.
  folder.reset();
  EXPECT_EQ(ExactFileIdentity(entering, "Sub/a.c"), second);
}

// The listing asks what each entry it found is through the folder it
// listed: the entry itself, a link not followed.
TEST(ContextTest, TheSpecificationsFolderTellsWhatItsEntriesAre) {
  testsupport::ScratchDirectory scratch("context", testsupport::ScratchDirectory::kEnter);
  fs::create_directory("Top");
  fs::create_directory("Top/sub");
  testsupport::WriteFile("Top/a.c", "a\n");
  testsupport::WriteFile("Top/sub/b.c", "b\n");
  fs::create_symlink("a.c", "Top/link.c");
  std::shared_ptr<const TopFolder> top = TopFolder::Open("Top/");
  // The folder's path leads elsewhere now; its handle does not.
  fs::rename("Top", "Moved");
  const struct {
    const char* below;
    EntryKind kind;
    const char* same_as;  // the path of the file it is, or nullptr: none
  } cases[] = {
      {"a.c", EntryKind::kRegular, "Moved/a.c"},
      {"sub/b.c", EntryKind::kRegular, "Moved/sub/b.c"},
      {"link.c", EntryKind::kSymbolicLink, "Moved/link.c"},
      {"sub", EntryKind::kDirectory, "Moved/sub"},
      {"missing.c", EntryKind::kNone, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.below);
    EntryKind kind = EntryKind::kOther;
    std::optional<FileIdentity> id = top->IdentityOf(c.below, kind);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(id, c.same_as == nullptr ? std::nullopt : IdentityOnDisk(c.same_as));
  }
}

// A search through the folder notes what its listing tells of each file
// it found, where the listing tells a file's own identity and type (ext4,
// XFS, Btrfs, tmpfs): the listing's look is then answered without a call,
// and answers as a look would. Once the listing is done, or for a name it
// did not note, the handle is asked.
TEST(ContextTest, TheSearchTellsWhatAFileWasWhenListed) {
  testsupport::ScratchDirectory scratch("context", testsupport::ScratchDirectory::kEnter);
  fs::create_directory("Top");
  testsupport::WriteFile("Top/a.c", "a\n");
  fs::create_hard_link("Top/a.c", "Top/twin.c");
  testsupport::WriteFile("Top/b.c", "b\n");
  fs::create_symlink("a.c", "Top/link.c");
  testsupport::WriteFile("Top/other.h", "h\n");
  std::shared_ptr<const TopFolder> top = TopFolder::Open("Top/");
  FileSearch search;
  int found = 0;
  for (int more = FindFirstIn(*top, "Top/*.c", &search); more == 0; more = findnext(&search)) ++found;
  ASSERT_EQ(found, 4);
  std::optional<FileIdentity> a = IdentityOnDisk("Top/a.c");
  std::optional<FileIdentity> b = IdentityOnDisk("Top/b.c");
  // b.c saved anew since the listing: the listing's answer stays the file listed.
  fs::rename("Top/other.h", "Top/b.c");
  EntryKind kind = EntryKind::kOther;
  EXPECT_EQ(top->IdentityOf("a.c", kind), a);
  EXPECT_EQ(kind, EntryKind::kRegular);
  EXPECT_EQ(top->IdentityOf("twin.c", kind), a);
  EXPECT_EQ(top->IdentityOf("link.c", kind), IdentityOnDisk("Top/link.c"));
  EXPECT_EQ(kind, EntryKind::kSymbolicLink);
  // Where the listing does not tell, the name is looked at as it is now.
  EXPECT_EQ(top->IdentityOf("b.c", kind), ListingTells("Top") ? b : IdentityOnDisk("Top/b.c"));
  // Not listed by the search: looked at.
  EXPECT_EQ(top->IdentityOf("missing.c", kind), std::nullopt);
  EXPECT_EQ(kind, EntryKind::kNone);
  top->ListingDone();
  EXPECT_EQ(top->IdentityOf("b.c", kind), IdentityOnDisk("Top/b.c"));
  EXPECT_EQ(kind, EntryKind::kRegular);
}

}  // namespace
}  // namespace host
