#include "driver/supportfiles.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/cmdline.h"
#include "support/scratch.h"

namespace {

using testsupport::ScratchDirectory;
using testsupport::WriteFile;

struct LoadCase {
  const char* name;
  const char* table;    // the conversion differences file, or nullptr: none
  const char* wrapper;  // the wrapper text file, or nullptr: none
  const char* failure;  // the message, the file's name upper-cased as FILE; or nullptr
  const char* concerns;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadSupportFilesTest : public testing::TestWithParam<LoadCase> {};

// A support file that leaves nothing to do ends the run as one that cannot
// be read does, the conversion table first: the wrapper text file is not
// read after a table that fails.
TEST_P(LoadSupportFilesTest, FailsWhereASupportFileGivesNothingToDo) {
  const LoadCase& c = GetParam();
  ScratchDirectory scratch("support", ScratchDirectory::kEnter);
  CommandLine line;
  line.conversionfile = "table.txt";
  line.wrapperfile = "wrapper.txt";
  if (c.table != nullptr) WriteFile("table.txt", c.table);
  if (c.wrapper != nullptr) WriteFile("wrapper.txt", c.wrapper);
  Result<SupportFiles> support = LoadSupportFiles(line);
  if (c.failure == nullptr) {
    ASSERT_TRUE(support) << support.failure().message;
    EXPECT_EQ(support->table.size(), 1u);
    EXPECT_EQ(support->wrapper.lines.size(), 1u);
  } else {
    ASSERT_FALSE(support);
    EXPECT_EQ(support.failure().message, c.failure);
    EXPECT_EQ(support.failure().concerns, c.concerns);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadSupportFilesTest,
    testing::Values(
        LoadCase{"both", "unix.h : dos.h\n", "$UNIXNAME\n", nullptr, nullptr},
        LoadCase{"empty_table", "! nothing\n\n", "$UNIXNAME\n",
                 "No changes requested in conversion differences file TABLE.TXT\n", "table.txt"},
        LoadCase{"empty_table_before_wrapper", "! nothing\n", nullptr,
                 "No changes requested in conversion differences file TABLE.TXT\n", "table.txt"},
        LoadCase{"empty_wrapper", "unix.h : dos.h\n", "! nothing\n",
                 "No wrapper text in wrapper text file WRAPPER.TXT\n", "wrapper.txt"}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

}  // namespace
