// GetDate and GetTime read the host clock. This test runs under libfaketime
// (see CMakeLists.txt), which rereads FAKETIME at every clock call, so each
// case sets the clock by setting that variable.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "common/failure.h"
#include "support/scratch.h"
#include "wrapper/wrapperfile.h"

namespace {

void SetClock(const std::string& local_time) { ASSERT_EQ(setenv("FAKETIME", local_time.c_str(), 1), 0); }

class ClockTest : public testing::Test {
 protected:
  void SetUp() override {
    SetClock("1992-03-07 13:45:00");
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    ASSERT_EQ(local.tm_year, 92) << "the clock is not faked: run this test under libfaketime";
  }
};

TEST_F(ClockTest, GetTimeWritesTwelveHourTime) {
  const struct {
    const char* clock;
    const char* expected;
  } cases[] = {
      {"1992-03-07 00:05:00", " 0:05am."},  // hour 0 stays 0
      {"1992-03-07 09:07:59", " 9:07am."},  // seconds are not used
      {"1992-03-07 11:59:00", "11:59am."},
      {"1992-03-07 12:00:00", "12:00pm."},
      {"1992-03-07 13:45:00", " 1:45pm."},
      {"1992-03-07 23:59:00", "11:59pm."},
  };
  for (const auto& c : cases) {
    SetClock(c.clock);
    EXPECT_EQ(GetTime(), c.expected) << c.clock;
  }
}

TEST_F(ClockTest, GetDateWritesMonthDayYear) {
  const struct {
    const char* clock;
    const char* expected;
  } cases[] = {
      {"1992-03-07 13:45:00", "03/07/1992"},
      {"2001-12-31 23:59:00", "12/31/2001"},
      {"2024-10-01 00:00:00", "10/01/2024"},
  };
  for (const auto& c : cases) {
    SetClock(c.clock);
    EXPECT_EQ(GetDate(), c.expected) << c.clock;
  }
}

TEST_F(ClockTest, WrapperLinesHoldTheDateAndTimeOfTheLoad) {
  testsupport::ScratchDirectory scratch("clock");
  std::filesystem::path file = scratch.path() / "wrapper.txt";
  testsupport::WriteFile(file, "! $DATE\n/* converted $DATE at $TIME */\n#include <$UNIXNAME>\n");
  SetClock("1992-03-07 00:05:00");
  std::string name = file.string();
  Result<WrapperText> read = ReadWrapperFile(name, {});
  ASSERT_TRUE(read);
  const WrapperText& wrapper = *read;
  ASSERT_EQ(wrapper.lines.size(), 2u);
  EXPECT_EQ(wrapper.lines[0], "/* converted 03/07/1992 at  0:05am. */\n");
  EXPECT_EQ(wrapper.lines[1], "#include <$UNIXNAME>\n");
  // Written later, the text keeps the time of the load.
  SetClock("2001-12-31 23:59:00");
  EXPECT_EQ(wrapper.ExpandWrapperLine(0, Convert{"unistd.h", "io.h"}), "/* converted 03/07/1992 at  0:05am. */\n");
}

}  // namespace
