#include "driver/listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/context.h"
#include "host/path.h"
#include "support/capture.h"
#include "support/onlyon.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScratchDirectory;
using testsupport::WriteFile;

struct ShownCase {
  const char* name;
  const char* drive;
  const char* dir;
  const char* below;
  const char* shown;
};

void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class ShownDirectoryTest : public testing::TestWithParam<ShownCase> {};

// As the header lines show paths: upper-cased, no separator at the end, the
// current folder as ".".
TEST_P(ShownDirectoryTest, ShowsTheFolderAsTheReportDoes) {
  const ShownCase& c = GetParam();
  host::PathParts spec;
  spec.drive = c.drive;
  spec.dir = c.dir;
  EXPECT_EQ(ShownDirectory(spec, c.below), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ShownDirectoryTest,
    testing::Values(ShownCase{"current", "", "", "", "."},
                    ShownCase{"below_current", "", "", "util", "UTIL"},
                    ShownCase{"separator_dropped", "", "src/", "", "SRC"},
                    ShownCase{"every_separator_dropped", "", "src//", "", "SRC"},
                    ShownCase{"below_a_directory", "", "src/", "a/b", "SRC/A/B"},
                    ShownCase{"root", "", "/", "", "/"},
                    ShownCase{"root_twice", "", "//", "", "/"},
                    ShownCase{"control_characters", "", "a\tb/", "c\nd", "A?B/C?D"},
                    ShownCase{"drive_alone", "c:", "", "", "C:"}),
    [](const testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

// Only letter case may differ; the spelling on disk is taken letter by
// letter, the separators as typed.
TEST(DirectoryAsOnDiskTest, TakesTheLettersOnDisk) {
  SKIP_UNLESS_LINUX("Windows finds a folder in any letter case itself, and the directory stays as typed");
  ScratchDirectory scratch("asondisk", ScratchDirectory::kEnter);
  fs::create_directories(scratch.path() / "Src" / "Util");
  struct {
    const char* dir;
    const char* as_on_disk;
  } cases[] = {
      {"SRC/", "Src/"},
      {"src/UTIL/", "Src/Util/"},
      {"Src/Util/", "Src/Util/"},
      {"./SRC/", "./Src/"},
      {"SRCX/", "SRCX/"},  // no such folder: as given
      {"", ""},
      {"/", "/"},
  };
  for (const auto& c : cases) {
    host::PathParts spec;
    spec.dir = c.dir;
    EXPECT_EQ(DirectoryAsOnDisk(spec), c.as_on_disk) << c.dir;
  }
  host::PathParts with_drive;
  with_drive.drive = "c:";
  with_drive.dir = "SRC/";
  EXPECT_EQ(DirectoryAsOnDisk(with_drive), "SRC/");
}

// Lists specifications in a folder of its own, entered, with the console
// captured.
class ListFilesTest : public testing::Test {
 protected:
  Result<FileList> List(const std::vector<std::string>& specifications) {
    capture_.console().Take();
    return ListFiles(context_, capture_.report(), specifications, options_);
  }

  static std::vector<std::string> Paths(const FileList& list) {
    std::vector<std::string> paths;
    for (const ListedFile& file : list.files) paths.push_back(file.Path());
    return paths;
  }

  ScratchDirectory scratch_{"listing", ScratchDirectory::kEnter};
  host::Context context_;
  testsupport::CapturingReporter capture_{"/bin/incwrap"};
  Options options_;
};

// A file listed again, by another specification or another spelling, keeps
// its first place and path; a specification that lists nothing is a warning
// in its turn.
TEST_F(ListFilesTest, ListsEachFileOnceInItsFirstPlace) {
  WriteFile("a.c", "");
  WriteFile("b.c", "");
  WriteFile("sub/c.c", "");
  Result<FileList> list = List({"b.c", "*.z", "*.c", "sub/../a.c", "sub/*.c"});
  ASSERT_TRUE(list) << list.failure().message;
  EXPECT_EQ(Paths(*list), (std::vector<std::string>{"b.c", "a.c", "sub/c.c"}));
  EXPECT_EQ(capture_.console().Text(), "Warning -Cannot find file(s) *.Z\n");
  EXPECT_TRUE(list->visited.empty());
}

// Second names of one file (hard links), in one folder or reached by
// another specification, keep only the first place; over a folder of many
// files, every path listed again by a later specification is known.
TEST_F(ListFilesTest, ListsEachFileOnDiskOnceAmongManyFiles) {
  WriteFile("a.c", "");
  fs::create_hard_link("a.c", "b.c");
  WriteFile("c.c", "");
  WriteFile("sub/d.c", "");
  fs::create_hard_link("c.c", "sub/e.c");
  for (int i = 0; i < 2000; ++i) WriteFile("m" + std::to_string(i) + ".c", "");
  Result<FileList> list = List({"sub/*.c", "*.c", "m1*.c", "M2*.C"});
  ASSERT_TRUE(list) << list.failure().message;
  std::vector<std::string> paths = Paths(*list);
  ASSERT_EQ(paths.size(), 3u + 2000u);
  EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + 3),
            (std::vector<std::string>{"sub/d.c", "sub/e.c", "a.c"}));
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "b.c"), 0);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "c.c"), 0);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "m1999.c"), 1);
  EXPECT_EQ(capture_.console().Text(), "");
}

// Nothing listed at all: the last specification is the failure, after the
// warnings of those before it.
TEST_F(ListFilesTest, NothingListedIsTheLastSpecificationsFailure) {
  WriteFile("a.c", "");
  Result<FileList> list = List({"*.x", "sub/*.y"});
  ASSERT_FALSE(list);
  EXPECT_EQ(list.failure().message, "Cannot find file(s) SUB/*.Y\n");
  EXPECT_EQ(list.failure().concerns, "sub/*.y");
  EXPECT_EQ(capture_.console().Text(), "Warning -Cannot find file(s) *.X\n");
}

// With -r, every folder the searches read, each once in the order of the
// searches, also one reached again by a later specification.
TEST_F(ListFilesTest, VisitsEachFolderOnce) {
  options_.Recurse = true;
  WriteFile("top/a.c", "");
  WriteFile("top/one/b.c", "");
  WriteFile("top/one/deep/c.h", "");
  WriteFile("top/two/d.h", "");
  Result<FileList> list = List({"top/one/*.h", "top/*.c"});
  ASSERT_TRUE(list) << list.failure().message;
  // Below the specification's folder, the search joins with the separator
  // typed in it.
  EXPECT_EQ(Paths(*list), (std::vector<std::string>{"top/one/deep/c.h", "top/a.c", "top/one/b.c"}));
  std::vector<std::string> visited;
  for (const VisitedFolder& folder : list->visited) visited.push_back(folder.path + " as " + folder.shown);
  EXPECT_EQ(visited, (std::vector<std::string>{"top/one/ as TOP/ONE", "top/one/deep/ as TOP/ONE/DEEP",
                                               "top/ as TOP", "top/two/ as TOP/TWO"}));
}

}  // namespace
