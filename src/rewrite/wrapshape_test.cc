/*
 * Checks LineShape, which matches an input line against one wrapper line in which $MSDOSNAME, and
 * with FreeClock::kYes also $DATE and $TIME, are left free, and reports through ShapeFound the
 * text each free macro stood for. Each parameterized case builds a one-line wrapper and a shape
 * for its slot 0, then compares the match result and the three found values; kNone means a value
 * must stay empty. The later tests pass one ShapeFound to several shapes of a wrapper, so a value
 * found on one line binds the later lines, and a failed match leaves what was found unchanged.
 */
#include "rewrite/wrapshape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/wrappertext.h"

namespace {

using testsupport::WrapperOf;

constexpr const char* kNone = nullptr;  // the macro showed no text

// One parameter: the two lines, the two options given to LineShape, the expected result, and the
// three expected found values, each nullptr where nothing should be found.
struct ShapeCase {
  const char* wrapperline;
  const char* input;
  bool freeclock;
  bool ignorecase;
  bool matches;
  const char* dosname;  // as found, where it matches
  const char* date;
  const char* time;
};

// Lets gtest name a failing parameter by its two lines, quoted and escaped; both pointers must be
// non-null, as every case sets them.
void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.wrapperline)) << " against "
      << testing::PrintToString(std::string(c.input));
}

class LineShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(LineShapeTest, FindsWhatTheFreeMacrosStoodFor) {
  const ShapeCase& c = GetParam();
  WrapperText wrapper = WrapperOf({c.wrapperline});
  // The UNIX name is fixed, so a $UNIXNAME place matches only unistd.h, or UNISTD.H with
  // ignorecase.
  LineShape shape(wrapper, 0, "unistd.h", c.freeclock ? FreeClock::kYes : FreeClock::kNo, c.ignorecase);
  ShapeFound found;
  // ASSERT stops a wrong result here, so the found values are compared only when the result is
  // right; every case that expects no match also expects all three values empty.
  ASSERT_EQ(shape.Matches(c.input, found), c.matches);
  auto expect = [](const std::optional<std::string>& value, const char* expected, const char* what) {
    if (expected == nullptr) {
      // The message dereferences value, but gtest evaluates it only when the check fails, which is
      // when value holds something.
      EXPECT_FALSE(value) << what << " " << *value;
    } else {
      EXPECT_EQ(value, std::optional<std::string>(expected)) << what;
    }
  };
  expect(found.DOSName, c.dosname, "DOS name");
  expect(found.date, c.date, "date");
  expect(found.time, c.time, "time");
}

// Worked cases: "#if $MSDOSNAME || $MSDOSNAME" against "#if io.h || dos.h" fails because the
// second place must repeat io.h. "$DATE$DATE" against "1/21/21/21/2" binds "1/21/2", while
// "1/21/3" has no split into two equal halves.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineShapeTest,
    testing::Values(
        // The DOS name free, whatever it is; the UNIX name held.
        ShapeCase{"#include <$MSDOSNAME>\n", "#include <io.h>\n", false, false, true, "io.h", kNone, kNone},
        ShapeCase{"#include <$MSDOSNAME>\n", "  #  include\t< dos.h > /* was io.h */\n", false, false, true, "dos.h",
                  kNone, kNone},
        ShapeCase{"#include <$MSDOSNAME>\n", "#include <sys\\stat.h>\n", false, false, true, "sys\\stat.h", kNone,
                  kNone},
        ShapeCase{"#include <$MSDOSNAME>\n", "#include <>\n", false, false, false, kNone, kNone, kNone},
        ShapeCase{"#include <$MSDOSNAME>\n", "#include <io.h>", false, false, false, kNone, kNone, kNone},
        ShapeCase{"#include <$MSDOSNAME>\n", "#include \"io.h\"\n", false, false, false, kNone, kNone, kNone},
        ShapeCase{"#include <$UNIXNAME>\n", "#include <unistd.h>\n", false, false, true, kNone, kNone, kNone},
        ShapeCase{"#include <$UNIXNAME>\n", "#include <stdio.h>\n", false, false, false, kNone, kNone, kNone},
        // Every place of the DOS name shows the same text.
        ShapeCase{"#if $MSDOSNAME || $MSDOSNAME\n", "#if io.h || io.h\n", false, false, true, "io.h", kNone, kNone},
        ShapeCase{"#if $MSDOSNAME || $MSDOSNAME\n", "#if io.h || dos.h\n", false, false, false, kNone, kNone, kNone},
        // A place inside a comment is dropped with it, and binds nothing.
        ShapeCase{"/* $MSDOSNAME for $UNIXNAME */\n", "/* anything */\n", false, false, true, kNone, kNone, kNone},
        ShapeCase{"#include <$MSDOSNAME> /* $MSDOSNAME */\n", "#include <io.h>\n", false, false, true, "io.h", kNone,
                  kNone},
        // Letter case: only with -i, the name as the input spells it.
        ShapeCase{"#include <$MSDOSNAME>\n", "#INCLUDE <IO.H>\n", false, false, false, kNone, kNone, kNone},
        ShapeCase{"#include <$MSDOSNAME>\n", "#INCLUDE <IO.h>\n", false, true, true, "IO.h", kNone, kNone},
        ShapeCase{"#include <$UNIXNAME>\n", "#include <UNISTD.H>\n", false, true, true, kNone, kNone, kNone},
        // The date and time: this run's unless left free; found condensed.
        ShapeCase{"#define WHEN \"$DATE $TIME\"\n", "#define WHEN \"03/07/1992  0:05am.\"\n", false, false, true,
                  kNone, kNone, kNone},
        ShapeCase{"#define WHEN \"$DATE $TIME\"\n", "#define WHEN \"12/31/1991 11:59pm.\"\n", false, false, false,
                  kNone, kNone, kNone},
        ShapeCase{"#define WHEN \"$DATE\", \"$TIME\"\n", "#define WHEN \"12/31/1991\", \"11:59pm.\"\n", true, false,
                  true, kNone, "12/31/1991", "11:59pm."},
        ShapeCase{"#define WHEN $DATE, $TIME /* $MSDOSNAME */\n", "#define WHEN 1,2\n", true, false, true, kNone,
                  "1", "2"},
        ShapeCase{"#define D $DATE$DATE\n", "#define D 1/21/3\n", true, false, false, kNone, kNone, kNone},
        ShapeCase{"#define D $DATE$DATE\n", "#define D 1/21/21/21/2\n", true, false, true, kNone, "1/21/2", kNone},
        ShapeCase{"/* $DATE */ #ifdef $MSDOSNAME\n", "#ifdef X\n", true, false, true, "X", kNone, kNone},
        // A name that would open a comment the stand-in did not: the line
        // with it filled in condenses to something else.
        ShapeCase{"/$MSDOSNAME*/\n", "/ *a*/\n", false, false, false, kNone, kNone, kNone},
        ShapeCase{"/$MSDOSNAME*/\n", "/a*/\n", false, false, true, "a", kNone, kNone}));

TEST(LineShapeFoundTest, TheWholeWrapShowsOneDosName) {
  WrapperText wrapper = WrapperOf({"#ifdef __MSDOS__\n", "#include <$MSDOSNAME>\n", "#else\n", "#include <$UNIXNAME>\n",
                                 "#endif /* $MSDOSNAME */\n", "#define N \"$MSDOSNAME\"\n"});
  // One shape per wrapper line, in order, so shapes[i] matches line i; the #else shape goes
  // untried.
  std::vector<LineShape> shapes = WrapperShapes(wrapper, "unistd.h", FreeClock::kNo, false);
  ASSERT_EQ(shapes.size(), 6u);
  ShapeFound found;
  EXPECT_TRUE(shapes[0].Matches("#ifdef __MSDOS__\n", found));
  EXPECT_FALSE(found.DOSName);
  EXPECT_TRUE(shapes[1].Matches("#include <dos.h>\n", found));
  EXPECT_EQ(found.DOSName, "dos.h");
  EXPECT_TRUE(shapes[3].Matches("#include <unistd.h>\n", found));
  // The comment holding $MSDOSNAME drops out, so a bare #endif matches and nothing is checked
  // against dos.h.
  EXPECT_TRUE(shapes[4].Matches("#endif\n", found));
  // Another name where one was found: no match, and what was found stays.
  EXPECT_FALSE(shapes[5].Matches("#define N \"io.h\"\n", found));
  EXPECT_EQ(found.DOSName, "dos.h");
  // The same name again matches, so a shape can be tried again with the same ShapeFound.
  EXPECT_TRUE(shapes[5].Matches("#define N \"dos.h\"\n", found));
  EXPECT_EQ(found.DOSName, "dos.h");
}

TEST(LineShapeFoundTest, WithIgnoreCaseTheNameAgreesInAnyCaseAndKeepsItsFirstSpelling) {
  WrapperText wrapper = WrapperOf({"#include <$MSDOSNAME>\n", "#define N $MSDOSNAME\n"});
  std::vector<LineShape> shapes = WrapperShapes(wrapper, "unistd.h", FreeClock::kNo, true);
  ShapeFound found;
  EXPECT_TRUE(shapes[0].Matches("#include <Dos.h>\n", found));
  // DOS.H agrees with Dos.h apart from case, and found keeps the first spelling.
  EXPECT_TRUE(shapes[1].Matches("#define N DOS.H\n", found));
  EXPECT_EQ(found.DOSName, "Dos.h");
  // IO.H differs in its letters, not just in case.
  EXPECT_FALSE(shapes[1].Matches("#define N IO.H\n", found));
}

TEST(LineShapeFoundTest, TheDateAndTimeOfOneWrapAgree) {
  WrapperText wrapper = WrapperOf({"#define D \"$DATE\"\n", "#define T \"$TIME\" \"$DATE\"\n"});
  std::vector<LineShape> shapes = WrapperShapes(wrapper, "unistd.h", FreeClock::kYes, false);
  ShapeFound found;
  EXPECT_TRUE(shapes[0].Matches("#define D \"01/02/2003\"\n", found));
  // This date differs from the one bound by the first shape; the time the match would have bound
  // is not kept either.
  EXPECT_FALSE(shapes[1].Matches("#define T \"10:00pm.\" \"01/02/2004\"\n", found));
  EXPECT_FALSE(found.time);
  // With the bound date repeated, the match binds the time as well.
  EXPECT_TRUE(shapes[1].Matches("#define T \"10:00pm.\" \"01/02/2003\"\n", found));
  EXPECT_EQ(found.date, "01/02/2003");
  EXPECT_EQ(found.time, "10:00pm.");
}

// A UNIX name filled in after the place of a date moves it: the free place
// is found where the date stands in the line as written.
TEST(LineShapeFoundTest, TheDateFreeBehindALongUnixName) {
  // Once unistd's place holds the long name, the date stands much further right than in the line
  // as written, and the input drops the empty comment.
  WrapperText wrapper = WrapperOf({"#include <$UNIXNAME> /* */ $DATE : $MSDOSNAME\n"});
  LineShape shape(wrapper, 0, "sys/a/very/long/name.h", FreeClock::kYes, false);
  ShapeFound found;
  EXPECT_TRUE(shape.Matches("#include <sys/a/very/long/name.h> 12/12/2012 : io.h\n", found));
  EXPECT_EQ(found.date, "12/12/2012");
  EXPECT_EQ(found.DOSName, "io.h");
}

}  // namespace

namespace {

TEST(LineShapeEndsTest, LineEndsAsideMatchWhateverTheEnd) {
  WrapperText wrapper = WrapperOf({"#include <$MSDOSNAME>\n", "#endif"});
  for (const char* input : {"#include <io.h>\n", "#include <io.h>\r\n", "#include <io.h>"}) {
    ShapeFound found;
    // With LineEnds::kAside all three endings match and the name is still found; by default only
    // the lone newline, as the wrapper line ends, matches.
    EXPECT_TRUE(LineShape(wrapper, 0, "unistd.h", FreeClock::kNo, false, LineEnds::kAside).Matches(input, found))
        << input;
    EXPECT_EQ(found.DOSName, "io.h");
    EXPECT_EQ(LineShape(wrapper, 0, "unistd.h", FreeClock::kNo, false).Matches(input, found),
              std::string_view(input) == "#include <io.h>\n")
        << input;
  }
  ShapeFound found;
  // This wrapper line has no newline at all; set aside, a CR LF input still matches, while by
  // default it does not.
  EXPECT_TRUE(LineShape(wrapper, 1, "unistd.h", FreeClock::kNo, false, LineEnds::kAside).Matches("#endif\r\n", found));
  EXPECT_FALSE(LineShape(wrapper, 1, "unistd.h", FreeClock::kNo, false).Matches("#endif\r\n", found));
}

}  // namespace
