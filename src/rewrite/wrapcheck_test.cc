#include "rewrite/wrapcheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rewrite/history.h"

namespace {

struct CondenseCase {
  const char* text;
  const char* condensed;
};

void PrintTo(const CondenseCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.text)); }

class CondenseTest : public testing::TestWithParam<CondenseCase> {};

TEST_P(CondenseTest, KeepsOnlySignificantCharacters) {
  std::string line = GetParam().text;
  Condense(line);
  EXPECT_EQ(line, GetParam().condensed);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CondenseTest,
    testing::Values(CondenseCase{"a /* x */ b\n", "ab\n"},                  //
                    CondenseCase{"#if  !defined( X )\n", "#if!defined(X)\n"},  //
                    CondenseCase{"a /* x\n", "a"},  // an open comment takes the newline with it
                    CondenseCase{"/**/", ""},       //
                    CondenseCase{"/*/ x */y", "y"},  // the opening '*' never closes
                    CondenseCase{"x / y", "x/y"},    //
                    CondenseCase{"a // b", "a//b"},  //
                    CondenseCase{"\t \t\n", "\n"},   // only blank and tab are white space
                    CondenseCase{"a\r\v\fb", "a\r\v\fb"},
                    CondenseCase{"/* a */x/* b */y/* c", "xy"},  // several comments, the last open
                    CondenseCase{"\"/* q */\"", "\"\""},         // quotes do not protect a comment
                    CondenseCase{"/* a /* b */ c */", "c*/"},    // comments do not nest
                    CondenseCase{"a/", "a/"},                     // a '/' at the very end
                    CondenseCase{"/ */x", "/*/x"},                // blank between '/' and '*'
                    CondenseCase{"//**/x", "/x"},                 // second '/' opens the comment
                    CondenseCase{"/***/x", "x"},                  //
                    CondenseCase{"", ""}));

// Two lines compared as condensed, neither of them made: the same answer as
// Condense on both and a comparison.
TEST(CondensedEqualTest, ComparesTheLinesAsCondensed) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"a /* x */ b\n", "ab\n", true},
      {"#if  !defined( X )\n", "#if !defined(X)\n", true},
      {"a /* x\n", "a", true},  // an open comment takes the rest of its line
      {"a /* x\n", "a\n", false},
      {"/* a */x/* b */y/* c", "x y", true},
      {"ab", "abc", false},  // one a beginning of the other
      {"abc", "ab", false},
      {"a\tb", "a  b", true},
      {"x", "y", false},
      {"", "/**/ \t", true},
      {"/ */x", "/*/x", false},  // the first keeps "/*/x", the second opens a comment
      {"/*/ x */y", "y", true},
      {"\xe9 ", "\xe9", true},
      {"\xe9", "\xc9", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.a)) + " and " + testing::PrintToString(std::string(c.b)));
    EXPECT_EQ(CondensedEqual(c.a, c.b), c.equal);
    EXPECT_EQ(CondensedEqual(c.b, c.a), c.equal);
  }
}

// A wrapper text of five lines with $UNIXNAME in slot 3, as a conditional
// wrapper holds it; the lines are as stored, with $DATE and $TIME filled in.
class IsWrappedAlreadyTest : public testing::Test {
 protected:
  void SetUp() override {
    table_ = {{"unistd.h", "io.h"}, {"sys/stat.h", "sys\\stat.h"}};
    SetWrapper({"/* converted 03/07/1992 */\n", "#ifdef __MSDOS__\n", "#include <$MSDOSNAME>\n", "#else\n",
                "#include <$UNIXNAME>\n", "#endif\n"},
               4);
    Match(0);
  }

  void SetWrapper(std::vector<std::string> lines, int unixnameline) {
    wrapper_.lines = std::move(lines);
    wrapper_.UnixNameLine = unixnameline;
    ring_.ResetHistory(static_cast<int>(wrapper_.lines.size()));
  }

  // The include line matched entry i.
  void Match(int i) { matched_ = static_cast<std::size_t>(i); }

  int Wrapped() const { return IsWrappedAlready(table_[matched_], wrapper_, ring_, options_); }

  Options options_;
  ConversionTable table_;
  WrapperText wrapper_;
  std::size_t matched_ = 0;
  HistoryRing ring_;

  void Feed(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) ring_.AddHistoryLine(line);
  }
};

TEST_F(IsWrappedAlreadyTest, NoWrapperLineAboveTheUnixNameLineAnswersOne) {
  Feed({"int x;\n", "int y;\n"});
  for (int n : {0, -1}) {
    wrapper_.UnixNameLine = n;
    EXPECT_EQ(Wrapped(), 1) << "UnixNameLine " << n;
  }
}

TEST_F(IsWrappedAlreadyTest, MatchesTheLinesAboveWhateverTheBlanksAndComments) {
  Feed({"int x;\n", "/*converted 03/07/1992*/\n", "  #  ifdef\t__MSDOS__  /* dos */\n", "#include<io.h>\n",
        "#else /* unix */\n"});
  EXPECT_EQ(Wrapped(), 1);
}

TEST_F(IsWrappedAlreadyTest, OneDifferingLineAnswersZero) {
  const std::vector<std::string> wrapped = {"/* converted */\n", "#ifdef __MSDOS__\n", "#include <io.h>\n",
                                            "#else\n"};
  for (std::size_t differing = 0; differing < wrapped.size(); ++differing) {
    SetUp();
    std::vector<std::string> lines = wrapped;
    lines[differing] = "x" + lines[differing];
    Feed(lines);
    EXPECT_EQ(Wrapped(), 0) << "line " << differing << " differs";
  }
}

TEST_F(IsWrappedAlreadyTest, ComparesExactlyTheLinesRightAboveTheInclude) {
  // A fifth line further up plays no part, and the order counts.
  Feed({"anything\n", "/**/\n", "#ifdef __MSDOS__\n", "#include <io.h>\n", "#else\n"});
  EXPECT_EQ(Wrapped(), 1);
  Feed({"/**/\n", "#ifdef __MSDOS__\n", "#else\n", "#include <io.h>\n"});
  EXPECT_EQ(Wrapped(), 0);
}

TEST_F(IsWrappedAlreadyTest, AMissingNewlineIsADifference) {
  Feed({"/**/\n", "#ifdef __MSDOS__\n", "#include <io.h>\n", "#else"});
  EXPECT_EQ(Wrapped(), 0);
}

TEST_F(IsWrappedAlreadyTest, IgnoreCaseFoldsBothSides) {
  Feed({"/**/\n", "#IFDEF __msdos__\n", "#INCLUDE <IO.H>\n", "#ELSE\n"});
  EXPECT_EQ(Wrapped(), 0);
  options_.IgnoreCase = true;
  EXPECT_EQ(Wrapped(), 1);
}

TEST_F(IsWrappedAlreadyTest, TheDosNameOfAnotherEntryDoesNotMatch) {
  Feed({"/**/\n", "#ifdef __MSDOS__\n", "#include <io.h>\n", "#else\n"});
  Match(1);
  EXPECT_EQ(Wrapped(), 0);
  Match(0);
  EXPECT_EQ(Wrapped(), 1);
}

TEST_F(IsWrappedAlreadyTest, LeavesTheWrapperTextAndTheRingAsTheyWere) {
  Feed({"/**/\n", "#ifdef __MSDOS__\n", "#include <io.h>\n", "#else\n"});
  std::vector<std::string> wrappertext = wrapper_.lines;
  std::vector<std::string> comparetext = ring_.comparetext();
  int compareline = ring_.compareline();
  options_.IgnoreCase = true;
  EXPECT_EQ(Wrapped(), 1);
  EXPECT_EQ(wrapper_.lines, wrappertext);
  EXPECT_EQ(ring_.comparetext(), comparetext);
  EXPECT_EQ(ring_.compareline(), compareline);
}

TEST_F(IsWrappedAlreadyTest, EmptySlotsOfANewRunMatchOnlyALineThatCondensesToNothing) {
  // No line added yet: every slot is the empty text.
  EXPECT_EQ(Wrapped(), 0);
  SetWrapper({"/* open comment\n", " \t/**/", "#include <$UNIXNAME>\n"}, 2);
  EXPECT_EQ(Wrapped(), 1);
  // Once a real line has entered the ring the nearest slot is no longer empty.
  Feed({"int x;\n"});
  EXPECT_EQ(Wrapped(), 0);
}

// An earlier wrap naming another DOS header than the table's: known by its
// shape, and the name it gives told.
TEST_F(IsWrappedAlreadyTest, AWrapForAnotherDosNameIsToldWithThatName) {
  auto other = [this] { return WrappedForAnotherDosName(table_[matched_], wrapper_, ring_, options_); };
  Feed({"/**/\n", "#ifdef __MSDOS__\n", "#include <dos.h>\n", "#else\n"});
  EXPECT_EQ(Wrapped(), 0);
  EXPECT_EQ(other(), "dos.h");
  // The table's own name is no other one, in any letter case with -i.
  Feed({"/**/\n", "#ifdef __MSDOS__\n", "#include <io.h>\n", "#else\n"});
  EXPECT_EQ(other(), std::nullopt);
  Feed({"/**/\n", "#ifdef __MSDOS__\n", "#include <IO.H>\n", "#else\n"});
  EXPECT_EQ(other(), "IO.H");
  options_.IgnoreCase = true;
  EXPECT_EQ(other(), std::nullopt);
  options_.IgnoreCase = false;
  // Any other line differing, or another UNIX name's wrap: none.
  Feed({"/**/\n", "#ifndef __MSDOS__\n", "#include <dos.h>\n", "#else\n"});
  EXPECT_EQ(other(), std::nullopt);
  Match(1);
  Feed({"/**/\n", "#ifdef __MSDOS__\n", "#include <dos.h>\n", "#else\n"});
  EXPECT_EQ(other(), "dos.h");  // the lines above name no UNIX header
  // No wrapper line above the $UNIXNAME line: nothing to tell.
  wrapper_.UnixNameLine = 0;
  EXPECT_EQ(other(), std::nullopt);
}

// This run's date outside a comment still holds, as for IsWrappedAlready.
TEST_F(IsWrappedAlreadyTest, AWrapForAnotherDosNameOfAnotherDayIsNone) {
  SetWrapper({"#define WHEN \"03/07/1992\"\n", "#include <$MSDOSNAME>\n", "#include <$UNIXNAME>\n"}, 2);
  wrapper_.currentdate = "03/07/1992";
  wrapper_.clockfields = {{TextSpan{14, 10}}, {}, {}};
  Feed({"#define WHEN \"03/07/1992\"\n", "#include <dos.h>\n"});
  EXPECT_EQ(WrappedForAnotherDosName(table_[matched_], wrapper_, ring_, options_), "dos.h");
  Feed({"#define WHEN \"03/08/1992\"\n", "#include <dos.h>\n"});
  EXPECT_EQ(WrappedForAnotherDosName(table_[matched_], wrapper_, ring_, options_), std::nullopt);
}

TEST_F(IsWrappedAlreadyTest, ReachesAcrossTheWrapOfTheRing) {
  // Many lines before the wrap: the newest slot is anywhere in the ring.
  for (int extra = 0; extra < 7; ++extra) {
    SetUp();
    for (int i = 0; i < extra; ++i) Feed({"filler\n"});
    Feed({"/**/\n", "#ifdef __MSDOS__\n", "#include <io.h>\n", "#else\n"});
    EXPECT_EQ(Wrapped(), 1) << extra << " lines before";
  }
}

}  // namespace
