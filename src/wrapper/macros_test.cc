/*
 * Tests the macro scanning: CompareMacro's whole-run rule, ReplaceMacro's change of length, and
 * ReplaceWrapperMacros in the load pass (only $DATE and $TIME) and the full pass (all four). They
 * include stray '$' signs, empty replacements, replacements that contain '$', the $UNIXNAME
 * report, and long lines.
 */
#include "wrapper/macros.h"

#include <gtest/gtest.h>

#include <string>


namespace {

const std::string kDate = "03/07/1992";
const std::string kTime = " 1:45pm.";

// The replacement texts of a run that converts unistd.h into io.h.
class MacrosTest : public testing::Test {
 protected:
  // The line is taken by value and returned filled in; the date and both names come from members
  // so a test can change them first, and the time is always kTime.
  std::string Substituted(std::string line, MacroPass pass) {
    ReplaceWrapperMacros(line, pass, {date_, kTime, unix_name_, dos_name_});
    return line;
  }

  std::string date_ = kDate;
  std::string unix_name_ = "unistd.h";
  std::string dos_name_ = "io.h";
};

// i points just past the '$'; the result is a macro number only when the run of letters and digits
// there equals a name exactly.
TEST_F(MacrosTest, CompareMacroTakesTheWholeRunOfLettersAndDigits) {
  const struct {
    std::string line;
    std::size_t i;
    int expected;
  } cases[] = {
      {"$DATE", 1, 0},
      {"$TIME\n", 1, 1},
      {"<$UNIXNAME>", 2, 2},
      {"$MSDOSNAME", 1, 3},
      {"$DATE_X", 1, 0},     // the underscore ends the run
      {"$DATE.h", 1, 0},
      {"$DATE$TIME", 6, 1},
      {"$DATE\xe9", 1, 0},   // so does a byte above 127
      {"$DATEX", 1, -1},     // a longer run is no name
      {"$DATE2", 1, -1},
      {"$UNIXNAMES", 1, -1},
      {"$Date", 1, -1},      // names are upper case only
      {"$date", 1, -1},
      {"$DAT", 1, -1},
      {"$ DATE", 1, -1},     // an empty run
      {"$$DATE", 1, -1},
      {"$", 1, -1},          // at the end of the text
      {"$FOO", 1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareMacro(c.line, c.i), c.expected) << '"' << c.line << "\" at " << c.i;
  }
}

TEST_F(MacrosTest, ReplaceMacroGrowsShrinksOrKeepsTheLength) {
  const struct {
    std::string line;
    std::size_t i;
    int c;
    std::string text;
    std::string expected;
  } cases[] = {
      {"a$DATEb\n", 2, 0, kDate, "a" + kDate + "b\n"},          // 5 characters become 10
      {"<$MSDOSNAME> x\n", 2, 3, "io.h", "<io.h> x\n"},         // 10 become 4
      {"[$TIME]", 2, 1, "12345", "[12345]"},                    // same length
      {"$UNIXNAME", 1, 2, "unistd.h", "unistd.h"},              // the whole line
  };
  // Every i is one past the '$', since ReplaceMacro also removes the byte before i.
  for (const auto& c : cases) {
    std::string line = c.line;
    ReplaceMacro(line, c.i, c.c, c.text);
    EXPECT_EQ(line, c.expected) << c.line;
  }
}

TEST_F(MacrosTest, ScanningRulesInBothModes) {
  const struct {
    std::string line;
    std::string load;
    std::string full;
  } cases[] = {
      {"$DATE $TIME\n", kDate + " " + kTime + "\n", kDate + " " + kTime + "\n"},
      {"#include <$UNIXNAME> /* $MSDOSNAME */\n", "#include <$UNIXNAME> /* $MSDOSNAME */\n",
       "#include <unistd.h> /* io.h */\n"},
      {"$$DATE\n", "$$DATE\n", "$$DATE\n"},  // the second '$' is passed over
      {"$$$DATE\n", "$$" + kDate + "\n", "$$" + kDate + "\n"},
      {"$$UNIXNAME\n", "$$UNIXNAME\n", "$$UNIXNAME\n"},
      {"$DATE_X\n", kDate + "_X\n", kDate + "_X\n"},
      {"$DATE.\n", kDate + ".\n", kDate + ".\n"},
      {"$DATEX $DATE2 $Date $date\n", "$DATEX $DATE2 $Date $date\n", "$DATEX $DATE2 $Date $date\n"},
      {"$FOO$DATE\n", "$FOO" + kDate + "\n", "$FOO" + kDate + "\n"},
      {"$DATE$TIME\n", kDate + kTime + "\n", kDate + kTime + "\n"},
      {"$UNIXNAME$MSDOSNAME\n", "$UNIXNAME$MSDOSNAME\n", "unistd.hio.h\n"},
      {"$UNIXNAME$DATE\n", "$UNIXNAME" + kDate + "\n", "unistd.h" + kDate + "\n"},
      {"$UNIXNAMES\n", "$UNIXNAMES\n", "$UNIXNAMES\n"},
      {"cost $\n", "cost $\n", "cost $\n"},  // a '$' before the newline
      {"cost $", "cost $", "cost $"},        // a '$' at the very end
      {"$", "$", "$"},
      {"$TIME", kTime, kTime},               // no newline
      {"\xe9$TIME\xe9\n", "\xe9" + kTime + "\xe9\n", "\xe9" + kTime + "\xe9\n"},
      {"no macros at all\n", "no macros at all\n", "no macros at all\n"},
  };
  // Each line is filled in twice from its original, once per pass; a name reference the load pass
  // leaves is filled in by the full pass.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Substituted(c.line, MacroPass::kLoad), c.load);
    EXPECT_EQ(Substituted(c.line, MacroPass::kFull), c.full);
  }
}

TEST_F(MacrosTest, EmptyReplacementRemovesTheReferenceAndScanningGoesOn) {
  // An empty name removes the whole reference and the scan resumes at the same index, so a
  // reference right after it is still found.
  unix_name_ = "";
  EXPECT_EQ(Substituted("$UNIXNAME$DATE\n", MacroPass::kFull), kDate + "\n");
  EXPECT_EQ(Substituted("<$UNIXNAME$UNIXNAME>\n", MacroPass::kFull), "<>\n");
  EXPECT_EQ(Substituted("$UNIXNAME", MacroPass::kFull), "");
}

TEST_F(MacrosTest, ReplacementTextIsInsertedLiterally) {
  // Replacement texts that look like references stay as inserted, because the scan resumes after
  // them.
  unix_name_ = "$TIME.h";
  dos_name_ = "$$DATE";
  EXPECT_EQ(Substituted("<$UNIXNAME> $TIME\n", MacroPass::kFull), "<$TIME.h> " + kTime + "\n");
  EXPECT_EQ(Substituted("$MSDOSNAME$DATE\n", MacroPass::kFull), "$$DATE" + kDate + "\n");
  // The same holds at load for the date and time texts.
  date_ = "$TIME";
  // The date "$TIME" is inserted as text, and the scan then goes on to the real $TIME reference.
  EXPECT_EQ(Substituted("$DATE$TIME\n", MacroPass::kLoad), "$TIME" + kTime + "\n");
}

TEST_F(MacrosTest, TheLoadPassTellsOfAUnixNameReference) {
  const struct {
    std::string line;
    bool refers;
  } cases[] = {
      {"#include <$UNIXNAME>\n", true},
      {"$UNIXNAME$DATE\n", true},
      {"$MSDOSNAME $UNIXNAME", true},
      {"$UNIXNAMES\n", false},
      {"$unixname\n", false},
      {"$$UNIXNAME\n", false},  // the '$' before UNIXNAME is passed over
      {"$MSDOSNAME\n", false},
      {"no reference\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string line = c.line;
    // Empty names suffice here, since the load pass never inserts them.
    EXPECT_EQ(ReplaceWrapperMacros(line, MacroPass::kLoad, {kDate, kTime, "", ""}), c.refers);
  }
  // The full pass fills the name in and does not tell.
  std::string line = "#include <$UNIXNAME>\n";
  EXPECT_FALSE(ReplaceWrapperMacros(line, MacroPass::kFull, {kDate, kTime, "unistd.h", "io.h"}));
  EXPECT_EQ(line, "#include <unistd.h>\n");
}

TEST_F(MacrosTest, LinesGrowPastTheLineLengthWhole) {
  // 4 + 120 + 2 bytes; the DOS name also comes to 126.
  unix_name_ = "sys/" + std::string(120, 'u') + ".h";  // 126 characters
  dos_name_ = std::string(124, 'd') + ".h";
  std::string padding(200, ' ');
  std::string line = "#include <$UNIXNAME> /* $MSDOSNAME */" + padding + "$TIME\n";
  std::string expected = "#include <" + unix_name_ + "> /* " + dos_name_ + " */" + padding + kTime + "\n";
  // The filled line is asserted to exceed 254 bytes, so the comparison shows that the full pass
  // keeps every byte past that size.
  ASSERT_GT(expected.size(), 254u);
  EXPECT_EQ(Substituted(line, MacroPass::kFull), expected);
}

}  // namespace
