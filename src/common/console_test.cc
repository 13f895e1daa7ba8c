#include "common/console.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/capture.h"

namespace {

// One format with its arguments, printed through a console and filled in by
// the C library; both spelled once, by the macro below.
struct FormatCase {
  const char* shown;
  std::function<void(Console&)> print;
  std::function<int(char*, std::size_t)> format;
};

#define FORMAT_CASE(...)                                                                     \
  FormatCase {                                                                               \
    #__VA_ARGS__, [&](Console& console) { console.Print(__VA_ARGS__); },                      \
        [&](char* text, std::size_t size) { return std::snprintf(text, size, __VA_ARGS__); } \
  }

std::string ByTheLibrary(const FormatCase& row) {
  int length = row.format(nullptr, 0);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  row.format(text.data(), text.size());
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// Every format the report prints, with the values it is printed with and
// their edges: the console fills them in without the C library, and must
// make the library's bytes. Formats with anything more (a width, a flag)
// go to the library, and read the same.
TEST(ConsoleTest, PrintsEachReportFormatAsTheCLibraryFormatsIt) {
  const std::string long_name = std::string(300, 'N') + ".C";
  const std::string huge = std::string(70000, 'x');
  const std::vector<FormatCase> cases = {
      FORMAT_CASE("\n%s:\n", "F0000000.C"),
      FORMAT_CASE("\n%s:\n", long_name.c_str()),
      FORMAT_CASE("\n%s:\n", "SUB/100%S.C"),
      FORMAT_CASE("\n%s:\n", ""),
      FORMAT_CASE("\t* %ld : ", 0L),
      FORMAT_CASE("\t* %ld : ", 9L),
      FORMAT_CASE("\t* %ld : ", 10L),
      FORMAT_CASE("\t* %ld : ", 1234567L),
      FORMAT_CASE("\t* %ld : ", LONG_MAX),
      FORMAT_CASE("\t* %ld : ", LONG_MIN),
      FORMAT_CASE("\t* %ld : ", -1L),
      FORMAT_CASE("%s", "\n\n"),
      FORMAT_CASE("%s", huge.c_str()),
      FORMAT_CASE("Warning -"),
      FORMAT_CASE("Line %ld: within a comment: left unchanged\n", 254L),
      FORMAT_CASE("Line %ld: \"%s\" names a file in this folder: left unchanged\n", 7L, "local.h"),
      FORMAT_CASE("Line %ld: \"%s\" names a file in %s: left unchanged\n", 12L, "%d.h", "SRC/INCLUDE"),
      FORMAT_CASE("Line %ld: already within conditional statement\n", 3L),
      FORMAT_CASE("Line %ld: already within %ld nested conditional statements\n", 10L, 2L),
      FORMAT_CASE("Line %ld appears to have been wrapped previously\n", 100000L),
      FORMAT_CASE("%ld suggested change(s).\n", 1L),
      FORMAT_CASE("%ld change(s) made.\n", 42L),
      FORMAT_CASE("No suggested changes.\n"),
      FORMAT_CASE("No changes made.\n"),
      FORMAT_CASE("\nTotal: %ld file(s), %ld converted with %ld change(s), %ld without changes, %ld left unchanged.\n",
                  2000L, 1000L, 4321L, 999L, 1L),
      FORMAT_CASE("\nTotal: %ld file(s), %ld with %ld suggested change(s), %ld without changes, %ld left unchanged.\n",
                  0L, 0L, 0L, 0L, 0L),
      FORMAT_CASE("File %s left unchanged: its work file %s is also a file of this run.\n", "A.C", "A.cnv"),
      FORMAT_CASE("Hidden file %s%s kept: a run that did not finish left it.\n", "SUB/", ".a.c.incwrap-1"),
      FORMAT_CASE("%s : Error - ", "/USR/BIN/INCWRAP"),
      FORMAT_CASE("Line %d invalid in file %s\n", 12, "xlatehdr.txt"),
      FORMAT_CASE("Line %d invalid\n", INT_MIN),
      FORMAT_CASE("Line %d invalid\n", INT_MAX),
      FORMAT_CASE("incwrap %s\n", "1.2.0"),
      FORMAT_CASE("%s%s\n", "UNIX to DOS", ""),
      FORMAT_CASE("Usage: %s infile(s) [%s]\n", "INCWRAP", "options"),
      FORMAT_CASE("\t%s %s\n", "-d=n", "nesting depth"),
      FORMAT_CASE("100%% of %ld%%", 5L),
      FORMAT_CASE("%%s %%ld %s", "x"),
      // Not the report's own: left to the library.
      FORMAT_CASE("%5ld|%-4s|%02d", 7L, "a", 3),
      FORMAT_CASE("%lu %c %x", ULONG_MAX, 'q', 255),
  };
  for (const FormatCase& row : cases) {
    testsupport::ConsoleCapture console;
    row.print(console);
    EXPECT_EQ(console.Take(), ByTheLibrary(row)) << row.shown;
  }
}

// The room of one line is reused for the next: nothing of a longer line
// is left behind a shorter one.
TEST(ConsoleTest, EachLineIsWrittenAloneAndWhole) {
  testsupport::ConsoleCapture console;
  console.Print("\t* %ld : %s", 123456789L, "#include <sys/types.h>");
  EXPECT_EQ(console.Take(), "\t* 123456789 : #include <sys/types.h>");
  console.Print("%ld", 5L);
  EXPECT_EQ(console.Take(), "5");
  console.Print("%s", "");
  EXPECT_EQ(console.Take(), "");
}

}  // namespace
