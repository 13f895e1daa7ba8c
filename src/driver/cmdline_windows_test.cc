// The program's own path on Windows: a drive, backslashes and ".exe".
#include <gtest/gtest.h>

#include "common/report.h"
#include "driver/cmdline.h"
#include "support/capture.h"

namespace {

TEST(ParseArgumentsWindowsTest, ProgramPathIsTheRunningExecutable) {
  char name[] = "driver_tests";
  char input[] = "a.c";
  char* argv[] = {name, input, nullptr};
  testsupport::CapturingReporter capture;
  // Only the bare name goes in, yet the parsed program path must be the running executable's full
  // path, with drive, directory and extension.
  const ProgramName self = ParseArguments(capture.report(), 2, argv, ProgramNameOf(name)).program;
  ASSERT_EQ(self.parts.drive.size(), 2u);
  EXPECT_EQ(self.parts.drive[1], ':');
  EXPECT_EQ(self.parts.dir.front(), '\\');
  EXPECT_EQ(self.parts.dir.back(), '\\');
  EXPECT_EQ(self.parts.name, "driver_tests");
  // The extension is compared in upper case, so ".exe" in any case passes.
  EXPECT_EQ(UpperCase(self.parts.ext), ".EXE");
  // The four parts, joined in order, must rebuild the whole path exactly.
  EXPECT_EQ(self.parts.drive + self.parts.dir + self.parts.name + self.parts.ext, self.path);
}

}  // namespace
