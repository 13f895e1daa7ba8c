// The running program and the clock on Linux.
#include "host/internal/host_linux_test.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;
using namespace std::string_literals;

TEST_F(HostTest, ProgramPathIsTheRunningBinary) {
  // From a working directory unrelated to the binary, with an unhelpful argv[0].
  for (const char* argv0 : {"host_tests", "./elsewhere/host_tests", static_cast<const char*>(nullptr)}) {
    std::string path = ProgramPath(argv0);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/') << path;
    struct stat self, reported;
    ASSERT_EQ(::stat("/proc/self/exe", &self), 0);
    ASSERT_EQ(::stat(path.c_str(), &reported), 0) << path;
    EXPECT_EQ(self.st_ino, reported.st_ino) << path;
    EXPECT_EQ(self.st_dev, reported.st_dev) << path;
    EXPECT_EQ(fs::path(path).filename(), "host_tests");
  }
}

TEST_F(HostTest, DateAndTimeAreLocal) {
  // A zone fourteen hours east of UTC: local time differs from UTC in date and hour.
  const char* old_tz = std::getenv("TZ");
  std::string saved = old_tz ? old_tz : "";
  ::setenv("TZ", "XYZ-14", 1);
  ::tzset();
  date d{};
  time t{};
  std::tm expected{};
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::time_t before = std::time(nullptr) + 14 * 3600;
    getdate(&d);
    gettime(&t);
    std::time_t after = std::time(nullptr) + 14 * 3600;
    if (before / 60 == after / 60) {
      ::gmtime_r(&before, &expected);
      break;
    }
  }
  if (old_tz) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
  EXPECT_EQ(d.da_year, expected.tm_year + 1900);
  EXPECT_EQ(d.da_mon, expected.tm_mon + 1);
  EXPECT_EQ(d.da_day, expected.tm_mday);
  EXPECT_EQ(t.ti_hour, expected.tm_hour);
  EXPECT_EQ(t.ti_min, expected.tm_min);
}

}  // namespace
}  // namespace host
