// The installation on Windows: the file keeps its identity, which wine can
// show of it as attributes: read-only, hidden and system.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "common/report.h"
#include "host/fileops.h"
#include "install/install.h"
#include "support/capture.h"
#include "support/scratch.h"

namespace {

constexpr DWORD kShown = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

DWORD Attributes(const std::string& path) {
  DWORD attributes = ::GetFileAttributesA(path.c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << path;
  return attributes & kShown;
}

void SetAttributes(const std::string& path, DWORD attributes) {
  ASSERT_TRUE(::SetFileAttributesA(path.c_str(), attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL));
}

struct AttributeCase {
  DWORD input;
  DWORD old_backup;  // or INVALID_FILE_ATTRIBUTES: none
  // Installed in place, the backup (the file's first original) kept.
  bool in_place = false;
};

class RenameFilesWindowsTest : public testing::TestWithParam<AttributeCase> {};

// The installed file has the input's attributes, the backup the input's
// former attributes and content; a read-only backup of an earlier run is
// replaced. The work file is never read-only before it is installed.
TEST_P(RenameFilesWindowsTest, TheInstalledFileKeepsTheAttributesOfTheInput) {
  const AttributeCase& c = GetParam();
  testsupport::ScratchDirectory scratch("install-windows");
  std::string input = (scratch.path() / "Foo.c").string();
  std::string work = (scratch.path() / "Foo.cnv").string();
  std::string backup = (scratch.path() / "Foo.bak").string();
  testsupport::WriteFile(input, "old\r\n");
  testsupport::WriteFile(work, "new\r\n");
  if (c.old_backup != INVALID_FILE_ATTRIBUTES) {
    testsupport::WriteFile(backup, "old\r\n");  // a copy: one it may replace
    SetAttributes(backup, c.old_backup);
  }
  SetAttributes(input, c.input);
  PassResult pass;
  pass.changesmade = 1;
  pass.outputfile = work;
  if (c.in_place) pass.decision.how = Installation::kInPlace;
  host::Context context;
  pass.inputstate = host::ExactFileState(context, input);  // as the pass read it
  testsupport::CapturingReporter capture;
  const Options options{};
  host::HostFileSystem files(context);
  EXPECT_TRUE(Installer(capture.report(), options, files, WrapTest{}).RenameFiles(FileNames(input, options, files), pass).ok());
  EXPECT_EQ(capture.console().Text(), "1 change(s) made.\n");
  EXPECT_EQ(testsupport::ReadFile(input), "new\r\n");
  EXPECT_EQ(testsupport::ReadFile(backup), "old\r\n");
  EXPECT_EQ(::GetFileAttributesA(work.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Attributes(input), c.input);
  EXPECT_EQ(Attributes(backup), c.in_place ? c.old_backup : c.input);
  // The scratch directory goes with its files: none may stay read-only.
  SetAttributes(input, 0);
  SetAttributes(backup, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, RenameFilesWindowsTest,
    testing::Values(AttributeCase{0, INVALID_FILE_ATTRIBUTES},
                    AttributeCase{FILE_ATTRIBUTE_READONLY, INVALID_FILE_ATTRIBUTES},
                    AttributeCase{FILE_ATTRIBUTE_HIDDEN, 0},
                    AttributeCase{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, 0},
                    AttributeCase{0, FILE_ATTRIBUTE_READONLY},
                    AttributeCase{FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY},
                    AttributeCase{0, 0, true}, AttributeCase{FILE_ATTRIBUTE_READONLY, 0, true},
                    AttributeCase{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_READONLY, true}));

class ChangedMeanwhileWindowsTest : public testing::TestWithParam<bool> {};

// An input saved anew after its pass, with other text or as it was (its
// change time then tells), is not installed, with a backup or in place: it
// stays as it now is, with its attributes, the work file goes, and a backup
// there stays as it was.
TEST_P(ChangedMeanwhileWindowsTest, AnInputChangedAfterItsPassStaysAsItIs) {
  bool in_place = GetParam();
  for (const char* now : {"edited\r\n", "old\r\n"}) {
    testsupport::ScratchDirectory scratch("install-windows");
    std::string input = (scratch.path() / "Foo.c").string();
    std::string work = (scratch.path() / "Foo.cnv").string();
    std::string backup = (scratch.path() / "Foo.bak").string();
    testsupport::WriteFile(input, "old\r\n");
    testsupport::WriteFile(work, "new\r\n");
    if (in_place) testsupport::WriteFile(backup, "first\r\n");
    PassResult pass;
    pass.changesmade = 1;
    pass.outputfile = work;
    if (in_place) pass.decision.how = Installation::kInPlace;
    host::Context context;
    pass.inputstate = host::ExactFileState(context, input);  // as the pass read it
    ::Sleep(20);  // a change time of its own
    testsupport::WriteFile(input, now);
    SetAttributes(input, FILE_ATTRIBUTE_HIDDEN);
    testsupport::CapturingReporter capture;
    const Options options{};
    host::HostFileSystem files(context);
    EXPECT_TRUE(Installer(capture.report(), options, files, WrapTest{}).RenameFiles(FileNames(input, options, files), pass).ok());
    EXPECT_EQ(capture.console().Text(),
              "Warning -File " + ShownName(input) + " left unchanged: it changed while it was converted.\n")
        << now;
    EXPECT_EQ(testsupport::ReadFile(input), now);
    EXPECT_EQ(Attributes(input), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(::GetFileAttributesA(work.c_str()), INVALID_FILE_ATTRIBUTES);
    if (in_place) {
      EXPECT_EQ(testsupport::ReadFile(backup), "first\r\n");
    } else {
      EXPECT_EQ(::GetFileAttributesA(backup.c_str()), INVALID_FILE_ATTRIBUTES);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, ChangedMeanwhileWindowsTest, testing::Bool());

}  // namespace
