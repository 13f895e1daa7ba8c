#include "rewrite/wrapbelow.h"

#include <gtest/gtest.h>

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

TEST(LinesBelowWrapTest, NoLineBelowIsAllAtOnce) {
  WrapperText wrapper = WrapperOf({"#ifdef __MSDOS__\n", "#include <$MSDOSNAME>\n", "#include <$UNIXNAME>\n"});
  wrapper.UnixNameLine = 2;
  LinesBelowWrap below(wrapper, "unistd.h", "io.h", false);
  EXPECT_TRUE(below.All());
  EXPECT_EQ(below.Take("#endif\n"), Step::kNotThere);
}

}  // namespace
