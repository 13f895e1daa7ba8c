#include "rewrite/wrapbelow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/wrappertext.h"

namespace {

using Step = LinesBelowWrap::Step;
using testsupport::WrapperOf;

// Three lines below the $UNIXNAME line: one as most wrappers end, one with
// the DOS header and the time outside a comment, one with the time again.
WrapperText Wrapper() {
  WrapperText wrapper = WrapperOf({"/* $DATE */\n", "#ifdef __MSDOS__\n", "#include <$MSDOSNAME>\n", "#else\n",
                    "#include <$UNIXNAME>\n", "#endif /* $UNIXNAME */\n", "#pragma note(\"$MSDOSNAME at $TIME\")\n",
                    "#pragma again(\"$TIME\")\n"});
  wrapper.UnixNameLine = 4;
  return wrapper;
}

struct BelowCase {
  const char* name;
  bool ignorecase;
  std::vector<std::string> lines;  // as the pass reads them
  std::vector<Step> steps;
};

void PrintTo(const BelowCase& c, std::ostream* os) { *os << c.name; }

class LinesBelowWrapTest : public testing::TestWithParam<BelowCase> {};

// The lines above named io.h.
TEST_P(LinesBelowWrapTest, TakesTheWrapsLinesOneByOne) {
  const BelowCase& c = GetParam();
  WrapperText wrapper = Wrapper();
  LinesBelowWrap below(wrapper, "unistd.h", "io.h", c.ignorecase);
  EXPECT_FALSE(below.All());
  std::vector<Step> steps;
  std::vector<std::string> taken;
  for (const std::string& line : c.lines) {
    steps.push_back(below.Take(line));
    if (steps.back() == Step::kNotThere) break;
    taken.push_back(line);
  }
  EXPECT_EQ(steps, c.steps);
  EXPECT_EQ(below.Taken(), taken);
  EXPECT_EQ(below.All(), steps.back() == Step::kAll);
}

const std::string kNote = "#pragma note(\"io.h at 10:00am.\")\n";
const std::string kAgain = "#pragma again(\"10:00am.\")\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, LinesBelowWrapTest,
    testing::Values(
        BelowCase{"all_there", false, {"#endif /* unistd.h */\n", kNote, kAgain}, {Step::kMore, Step::kMore, Step::kAll}},
        // Blanks, tabs and comments play no part; the time is another run's.
        BelowCase{"all_there_loosely",
                  false,
                  {"  #  endif\n", "#pragma note( \"io.h at 11:59pm.\" ) /* x */\n", "#pragma\tagain(\"11:59pm.\")\n"},
                  {Step::kMore, Step::kMore, Step::kAll}},
        BelowCase{"first_missing", false, {"int x;\n"}, {Step::kNotThere}},
        BelowCase{"last_missing", false, {"#endif\n", kNote, "int x;\n"}, {Step::kMore, Step::kMore, Step::kNotThere}},
        BelowCase{"another_dos_header", false, {"#endif\n", "#pragma note(\"dos.h at 10:00am.\")\n"},
                  {Step::kMore, Step::kNotThere}},
        // One time within the wrap.
        BelowCase{"two_times", false, {"#endif\n", kNote, "#pragma again(\"10:01am.\")\n"},
                  {Step::kMore, Step::kMore, Step::kNotThere}},
        BelowCase{"letter_case", false, {"#ENDIF\n"}, {Step::kNotThere}},
        BelowCase{"letter_case_with_i", true, {"#ENDIF\n", "#PRAGMA NOTE(\"IO.H AT 10:00AM.\")\n", kAgain},
                  {Step::kMore, Step::kMore, Step::kAll}},
        // The last line of a file without its newline, as the wrap test
        // above the include takes it.
        BelowCase{"no_newline_at_the_end", false, {"#endif\n", kNote, "#pragma again(\"10:00am.\")"},
                  {Step::kMore, Step::kMore, Step::kNotThere}},
        // The reader drops a carriage return before a newline; one it hands
        // on is text.
        BelowCase{"carriage_return_kept", false, {"#endif\r\n"}, {Step::kNotThere}},
        // A long line comes in pieces of 254 characters: a piece is no line
        // of the wrap.
        BelowCase{"long_line_piece", false, {"#endif /* " + std::string(244, 'c')}, {Step::kNotThere}},
        BelowCase{"long_line_first_piece", false, {"#endif\n", kNote, "#pragma again(\"10:00am.\")" + std::string(229, ' ')},
                  {Step::kMore, Step::kMore, Step::kNotThere}}));

// Where no line above shows the DOS header, the first below that shows it
// tells it, and the others must agree.
TEST(LinesBelowWrapTest, TheFirstLineThatShowsTheDosHeaderTellsIt) {
  LinesBelowWrap below(Wrapper(), "unistd.h", std::nullopt, false);
  EXPECT_EQ(below.Take("#endif\n"), Step::kMore);
  EXPECT_EQ(below.DosName(), std::nullopt);
  EXPECT_EQ(below.Take("#pragma note(\"dos.h at 10:00am.\")\n"), Step::kMore);
  EXPECT_EQ(below.DosName(), std::optional<std::string>("dos.h"));
}

struct ShowsCase {
  const char* name;
  std::vector<std::string> lines;
  int unixname_line;
  bool only_below;
};

void PrintTo(const ShowsCase& c, std::ostream* os) { *os << c.name; }

class DosNameShowsOnlyBelowTest : public testing::TestWithParam<ShowsCase> {};

TEST_P(DosNameShowsOnlyBelowTest, ReadsTheLinesAsCondensed) {
  WrapperText wrapper = WrapperOf(GetParam().lines);
  wrapper.UnixNameLine = GetParam().unixname_line;
  EXPECT_EQ(DosNameShowsOnlyBelow(wrapper), GetParam().only_below);
}

INSTANTIATE_TEST_SUITE_P(
    Wrappers, DosNameShowsOnlyBelowTest,
    testing::Values(
        ShowsCase{"above", {"#ifdef __MSDOS__\n", "#include <$MSDOSNAME>\n", "#else\n", "#include <$UNIXNAME>\n", "#endif\n"}, 3,
                  false},
        ShowsCase{"below",
                  {"#ifndef __MSDOS__\n", "#include <$UNIXNAME>\n", "#else\n", "#include <$MSDOSNAME>\n", "#endif\n"},
                  1,
                  true},
        // A comment above shows nothing once condensed.
        ShowsCase{"below_and_in_a_comment_above",
                  {"/* $MSDOSNAME */\n", "#ifndef __MSDOS__\n", "#include <$UNIXNAME>\n", "#else\n",
                   "#include <$MSDOSNAME>\n", "#endif\n"},
                  2,
                  true},
        ShowsCase{"only_in_comments", {"#if 1\n", "#include <$UNIXNAME>\n", "#endif /* $MSDOSNAME */\n"}, 1, false},
        ShowsCase{"nowhere", {"#if 1\n", "#include <$UNIXNAME>\n", "#endif\n"}, 1, false},
        // No line above: the wrap test tells nothing apart.
        ShowsCase{"the_unixname_line_first", {"#include <$UNIXNAME>\n", "#include <$MSDOSNAME>\n"}, 0, false}));

TEST(LinesBelowWrapTest, NoLineBelowIsAllAtOnce) {
  WrapperText wrapper = WrapperOf({"#ifdef __MSDOS__\n", "#include <$MSDOSNAME>\n", "#include <$UNIXNAME>\n"});
  wrapper.UnixNameLine = 2;
  LinesBelowWrap below(wrapper, "unistd.h", "io.h", false);
  EXPECT_TRUE(below.All());
  EXPECT_EQ(below.Take("#endif\n"), Step::kNotThere);
}

}  // namespace
