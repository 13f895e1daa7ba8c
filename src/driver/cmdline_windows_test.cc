// The program's own path on Windows: a drive, backslashes and ".exe".
#include <gtest/gtest.h>

#include "common/report.h"
#include "common/runstate.h"
#include "driver/cmdline.h"

namespace {

TEST(ParseArgumentsWindowsTest, ProgramPathIsTheRunningExecutable) {
  ResetRunState();
  char name[] = "driver_tests";
  char input[] = "a.c";
  char* argv[] = {name, input, nullptr};
  ParseArguments(2, argv);
  ASSERT_EQ(run.drive.size(), 2u);
  EXPECT_EQ(run.drive[1], ':');
  EXPECT_EQ(run.dir.front(), '\\');
  EXPECT_EQ(run.dir.back(), '\\');
  EXPECT_EQ(run.name, "driver_tests");
  EXPECT_EQ(UpperCase(run.ext), ".EXE");
  EXPECT_EQ(run.drive + run.dir + run.name + run.ext, run.progname);
}

}  // namespace
