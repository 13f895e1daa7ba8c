// The host's state belongs to the context it was given: a folder entered in
// one context is not the folder of another, and goes with its Folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/context.h"
#include "host/fileops.h"
#include "host/folder.h"
#include "support/scratch.h"

namespace host {
namespace {

namespace fs = std::filesystem;

std::optional<FileIdentity> IdentityOnDisk(const std::string& path) {
  Context fresh;  // enters nothing: the path as it is now
  return ExactFileIdentity(fresh, path);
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

}  // namespace
}  // namespace host
