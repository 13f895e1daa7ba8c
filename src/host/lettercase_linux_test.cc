// The host's answer whether a folder folds letter case, on folders of a file
// system that tells case apart (the answer "folds" is tested on a folding
// file system by tests/casefold/run.sh).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/lookup.h"
#include "host/lettercase.h"
#include "support/scratch.h"

namespace host {
namespace {

struct Folder {
  const char* name;
  std::vector<const char*> files;
};

class LetterCaseTest : public testing::TestWithParam<Folder> {
 protected:
  Context context_;
};

TEST_P(LetterCaseTest, AFolderThatTellsCaseApartDoesNotFold) {
  testsupport::ScratchDirectory scratch("lettercase", testsupport::ScratchDirectory::kEnter);
  std::string dir = std::string(GetParam().name) + "/";
  std::filesystem::create_directory(GetParam().name);
  for (const char* file : GetParam().files) testsupport::WriteFile(dir + file, file);
  EXPECT_FALSE(FoldsCase(context_, dir));
  // Names keep their spelling, so FOO.bak and foo.bak are two backups.
  EXPECT_EQ(NameKey(context_, dir + "Foo.bak"), dir + "Foo.bak");
  EXPECT_NE(NameKey(context_, dir + "FOO.bak"), NameKey(context_, dir + "foo.bak"));
}

void PrintTo(const Folder& folder, std::ostream* os) { *os << folder.name; }

INSTANTIATE_TEST_SUITE_P(Folders, LetterCaseTest,
                         testing::Values(Folder{"a_name_to_look_up", {"Foo.c"}},
                                         Folder{"both_spellings_listed", {"Foo.c", "fOO.C"}},
                                         Folder{"every_spelling_tried_listed", {"Foo.c", "fOO.C", "foo.c", "FOO.C"}},
                                         Folder{"no_letters", {"123", "4.5"}}, Folder{"empty", {}}));

}  // namespace
}  // namespace host
