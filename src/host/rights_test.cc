// What a list-only run asks of a path before the real run would make a file
// there: a name longer than the folder's file system takes is refused by the
// file system itself, whatever stands or does not stand there.
#include <gtest/gtest.h>

#include <string>

#include "host/context.h"
#include "host/rights.h"
#include "support/scratch.h"

namespace host {
namespace {

TEST(NameTooLongTest, OnlyANameLongerThanTheFileSystemTakes) {
  testsupport::ScratchDirectory scratch("rights", testsupport::ScratchDirectory::kEnter);
  Context context;
  // 255 characters is the longest name of ext4 and of NTFS alike.
  const std::string longest(255, 'n');
  testsupport::WriteFile(longest, "x");
  EXPECT_FALSE(NameTooLong(context, longest));
  EXPECT_FALSE(NameTooLong(context, longest.substr(1)));
  EXPECT_TRUE(NameTooLong(context, longest + "n"));
  EXPECT_TRUE(NameTooLong(context, longest.substr(4) + ".c.cnv"));
  EXPECT_FALSE(NameTooLong(context, "short.cnv"));
}

}  // namespace
}  // namespace host
