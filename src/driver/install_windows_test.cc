// What is left of a file's permissions on Windows: the read-only attribute.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "common/runstate.h"
#include "driver/install.h"
#include "testsupport/capture.h"
#include "testsupport/scratch.h"

namespace {

// A failed lookup fails the test with the path; INVALID_FILE_ATTRIBUTES has every bit set, so this
// then returns true.
bool IsReadOnly(const std::string& path) {
  DWORD attributes = ::GetFileAttributesA(path.c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << path;
  return (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// FILE_ATTRIBUTE_NORMAL clears every other attribute, and a failing ASSERT here returns only from
// this helper, not from the test.
void SetReadOnly(const std::string& path, bool read_only) {
  ASSERT_TRUE(::SetFileAttributesA(path.c_str(), read_only ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL));
}

// For each state of the input's read-only attribute, run state and scratch directory start afresh;
// after the install, both the installed file and the backup must carry that same attribute.
TEST(RenameFilesWindowsTest, TheInstalledFileKeepsTheReadOnlyAttributeOfTheInput) {
  for (bool read_only : {true, false}) {
    ResetRunState();
    testsupport::ScratchDirectory scratch("install-windows");
    std::string input = (scratch.path() / "Foo.c").string();
    std::string work = (scratch.path() / "Foo.cnv").string();
    std::string backup = (scratch.path() / "Foo.bak").string();
    testsupport::WriteFile(input, "old\r\n");
    testsupport::WriteFile(work, "new\r\n");
    SetReadOnly(input, read_only);
    run.changesmade = 1;
    testing::internal::CaptureStdout();
    RenameFiles(input, work);
    EXPECT_EQ(testsupport::CapturedConsole(), "1 change(s) made.\n");
    EXPECT_EQ(testsupport::ReadFile(input), "new\r\n");
    EXPECT_EQ(testsupport::ReadFile(backup), "old\r\n");
    EXPECT_EQ(IsReadOnly(input), read_only);
    EXPECT_EQ(IsReadOnly(backup), read_only);
    // The scratch directory goes with its files: none may stay read-only.
    SetReadOnly(input, false);
    SetReadOnly(backup, false);
  }
}

}  // namespace
