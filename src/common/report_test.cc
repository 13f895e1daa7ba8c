#include "common/report.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <utility>

#include "support/capture.h"

namespace {

// Runs `report`, which calls Perr on the reporter it is handed, signed with
// `signing_path`, and returns what it printed and the status it ends the run
// with.
template <typename Report>
std::pair<std::string, int> FatalError(Report report, const std::string& signing_path = "/usr/Local/bin/incwrap") {
  testsupport::Captured captured = testsupport::RunCapturing(report, signing_path);
  return {captured.console, captured.ended ? captured.status : -1};
}

TEST(ReportTest, PerrPrintsTheUpperCasedProgramPathAndEndsWithStatusOne) {
  EXPECT_EQ(FatalError([](const Reporter& report) { report.Perr("No input file(s) specified.\n"); }),
            std::make_pair(std::string("/USR/LOCAL/BIN/INCWRAP : Error - No input file(s) specified.\n"), 1));
  // No line end is added where the message has none.
  EXPECT_EQ(FatalError([](const Reporter& report) { report.Perr("Cannot read input file %s", "SRC/FOO.C"); }),
            std::make_pair(std::string("/USR/LOCAL/BIN/INCWRAP : Error - Cannot read input file SRC/FOO.C"), 1));
  // The arguments are printed as given; only the program path is upper-cased.
  EXPECT_EQ(FatalError([](const Reporter& report) { report.Perr("Line %d invalid in file %s", 12, "tab.txt"); }),
            std::make_pair(std::string("/USR/LOCAL/BIN/INCWRAP : Error - Line 12 invalid in file tab.txt"), 1));
}

TEST(ReportTest, FailPrintsAReturnedFailureAsPerrPrintsItsMessage) {
  // A message longer than any fixed buffer, with a percent sign in an
  // argument, arrives whole and is not formatted a second time.
  const std::string name = std::string(600, 'x') + "%s.c";
  const Failure failure = MakeFailure(name, "Cannot read input file %s\n", name.c_str());
  EXPECT_EQ(failure.concerns, name);
  EXPECT_EQ(FatalError([&](const Reporter& report) { report.Fail(failure); }),
            std::make_pair("/USR/LOCAL/BIN/INCWRAP : Error - Cannot read input file " + name + "\n", 1));
}

TEST(ResultTest, HoldsTheValueOrTheFailure) {
  Result<std::string> made(std::string("text"));
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(*made, "text");
  EXPECT_EQ(made->size(), 4u);
  Result<std::string> failed(MakeFailure("a.c", "Line %d invalid\n", 3));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.failure().message, "Line 3 invalid\n");
  Status done;
  EXPECT_TRUE(done.ok());
  Status stopped(MakeFailure("", "Out of memory\n"));
  EXPECT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.TakeFailure().message, "Out of memory\n");
}

TEST(ReportTest, PwarnPrintsTheMessageRightAfterTheHyphenAndReturns) {
  testsupport::CapturingReporter capture;
  capture.report().Pwarn("Line %d: already within conditional statement\n", 7);
  capture.report().Pwarn("Line %d appears to have been wrapped previously", 3);
  EXPECT_EQ(capture.console().Text(),
            "Warning -Line 7: already within conditional statement\n"
            "Warning -Line 3 appears to have been wrapped previously");
}

// The sink a layer below the driver is handed warns and prints its lines on
// the run's console, as the reporter it comes from would, and offers no way
// to end the run.
template <typename Sink>
constexpr bool kCanEndTheRun = requires(const Sink& sink, const Failure& failure) { sink.Perr("x"); } ||
                               requires(const Sink& sink, const Failure& failure) { sink.Fail(failure); };
static_assert(kCanEndTheRun<Reporter>);
static_assert(!kCanEndTheRun<Warnings>);

TEST(ReportTest, TheWarningsSinkWarnsAndPrintsOnTheRunsConsole) {
  testsupport::CapturingReporter capture;
  const Warnings& warnings = capture.report();
  warnings.console().Print("%ld change(s) made.\n", 2L);
  warnings.Pwarn("File %s left unchanged: it is a symbolic link.\n", "FOO.C");
  EXPECT_EQ(capture.console().Take(),
            "2 change(s) made.\n"
            "Warning -File FOO.C left unchanged: it is a symbolic link.\n");
  // One of its own, on a console of its own, without a reporter.
  testsupport::ConsoleCapture console;
  Warnings own(console);
  own.Pwarn("Line %d: already within conditional statement\n", 7);
  EXPECT_EQ(console.Text(), "Warning -Line 7: already within conditional statement\n");
  EXPECT_EQ(capture.console().Text(), "");
}

// Each reporter has its own console and signing path: two at once never
// print into each other's report, and a test needs to put nothing back.
TEST(ReportTest, EachReporterReportsOnItsOwnConsoleUnderItsOwnPath) {
  testsupport::CapturingReporter first("/bin/one");
  testsupport::CapturingReporter second("/bin/two");
  testsupport::Captured ended = first.Run([&] {
    second.report().Pwarn("Line %d: already within conditional statement\n", 2);
    first.report().Perr("Out of disk space.\n");
  });
  EXPECT_TRUE(ended.ended);
  EXPECT_EQ(ended.console, "/BIN/ONE : Error - Out of disk space.\n");
  EXPECT_EQ(second.console().Text(), "Warning -Line 2: already within conditional statement\n");
  second.report().Pwarn("Line %d appears to have been wrapped previously\n", 3);
  EXPECT_EQ(first.console().Text(), "");
}

// Also on Windows for bytes that are no UTF-8, which no name there holds.
TEST(UpperCaseTest, OnlyAsciiLettersChange) {
  struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"Src/foo_1.c", "SRC/FOO_1.C"},
      {"@AZ[`az{", "@AZ[`AZ{"},
      {"\x80z\xE4\xF6\xFF", "\x80Z\xE4\xF6\xFF"},
      {std::string("a\0b", 3), std::string("A\0B", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(UpperCase(c.in), c.out) << c.in;
}

TEST(ShownNameTest, ControlCharactersShowAsQuestionMarks) {
  struct {
    std::string in, out;
  } cases[] = {
      {"src/foo.c", "SRC/FOO.C"},
      {"new\nline.c", "NEW?LINE.C"},
      {"tab\there\r.c", "TAB?HERE?.C"},
      {std::string("\x01\x1f\x7f\0.c", 6), "????.C"},
      // C1 controls: a raw CSI byte (no UTF-8), and U+0080, U+009B, U+009F
      // written in UTF-8, one '?' each; U+00A0 after them is no control.
      {"csi\x9b" "2J.c", "CSI?2J.C"},
      {"c1\xC2\x80\xC2\x9B\xC2\x9F\xC2\xA0.c", "C1???\xC2\xA0.C"},
      // Bytes of no well-formed UTF-8 character, one '?' each: Latin-1, a
      // sequence cut short, an overlong '/', a surrogate, beyond U+10FFFF,
      // a stray continuation byte, bytes that never start one.
      {"caf\xE9.c", "CAF?.C"},
      {"cut\xE2\x82.c", "CUT??.C"},
      {"end\xF0\x9F\x98", "END???"},
      {"over\xC0\xAF.c", "OVER??.C"},
      {"sur\xED\xA0\x80.c", "SUR???.C"},
      {"big\xF4\x90\x80\x80.c", "BIG????.C"},
      {"\x80\xBF\xF8\xFE\xFF.c", "?????.C"},
      // Well-formed characters of two, three and four bytes stay.
      {"\xE2\x82\xAC\xF0\x9F\x98\x80.c", "\xE2\x82\xAC\xF0\x9F\x98\x80.C"},
#ifdef _WIN32
      // Letters of other scripts (UTF-8) upper-cased as the file system folds them.
      {"\xC3\xA9t\xC3\xA9.c", "\xC3\x89T\xC3\x89.C"},
#else
      // Bytes above 127 are letters of other scripts (UTF-8): kept.
      {"\xC3\xA9t\xC3\xA9.c", "\xC3\xA9T\xC3\xA9.C"},
#endif
  };
  for (const auto& c : cases) EXPECT_EQ(ShownName(c.in), c.out) << c.in;
}

TEST(ReportTest, PerrShowsControlCharactersInTheProgramPathAsQuestionMarks) {
  EXPECT_EQ(FatalError([](const Reporter& report) { report.Perr("No input file(s) specified.\n"); },
                       "/opt/two\nlines/incwrap"),
            std::make_pair(std::string("/OPT/TWO?LINES/INCWRAP : Error - No input file(s) specified.\n"), 1));
}

// The include line's head is filled in without printf: it reads as
// "\t* %ld : " reads for every width of number, and the line follows whole,
// a NUL or CR in it too.
TEST(ReportTest, IncludeLineReadsAsPrintfWritesItsHead) {
  const std::string nul_line("#include <a.h>\0 x\r", 19);
  const std::string long_line = "#include <" + std::string(300, 'h') + ".h>";
  const long numbers[] = {0L, 1L, 9L, 10L, 99L, 100L, 254L, 99999L, 1000000L, 2147483647L, LONG_MAX, -1L, LONG_MIN};
  for (long number : numbers) {
    for (const std::string& line : {std::string("#include <sys/types.h>"), std::string(), nul_line, long_line}) {
      for (const char* after : {"", "\n"}) {
        char head[64];
        std::snprintf(head, sizeof head, "\t* %ld : ", number);
        testsupport::ConsoleCapture console;
        PrintIncludeLine(console, number, line, after);
        EXPECT_EQ(console.Take(), head + line + after) << number;
      }
    }
  }
}

}  // namespace
