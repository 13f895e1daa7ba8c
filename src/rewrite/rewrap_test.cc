// The replacement of an earlier run's wrap for a DOS header the table no
// longer gives, in the whole pass over a file: the wrap's lines above the
// include taken back from wherever the output stands, its lines below read
// on and checked, and everything after it numbered, nested and commented
// as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/report.h"
#include "rewrite/infile.h"
#include "support/capture.h"
#include "support/scratch.h"
#include "support/wrappertext.h"

namespace {

using testsupport::Dos;

// As a file saved on DOS.
std::string CrLf(const std::string& text) { return Dos(text); }

// An earlier run's wrap of unistd.h for `dos`, of another day.
std::string OldWrap(const std::string& dos = "io.h") {
  return "/* unistd.h for " + dos + ", 01/02/1980 */\n#ifdef __MSDOS__\n#include <" + dos +
         ">\n#else\n#include <unistd.h>\n#endif\n";
}

// Its lines above the include.
std::string Above() {
  std::string wrap = OldWrap();
  return wrap.substr(0, wrap.find("#include <unistd.h>"));
}

// The wrap this run writes for unistd.h, as the work file holds it.
const std::string kNewWrap = Dos(
    "/* unistd.h for dos.h, 03/07/1992 */\n#ifdef __MSDOS__\n#include <dos.h>\n#else\n#include <unistd.h>\n#endif\n");
const std::string kStdioWrap = Dos(
    "/* stdio.h for stdio.h, 03/07/1992 */\n#ifdef __MSDOS__\n#include <stdio.h>\n#else\n#include <stdio.h>\n#endif\n");

const char* kReplaced = "Warning -Line 4 was wrapped previously for io.h: the wrap now gives dos.h\n"
                        "\t* 4 : #include <unistd.h>\n\n";
const char* kLeft = "Warning -Line 4 appears to have been wrapped previously for io.h, where the table now gives "
                    "dos.h: left as it is\n\t* 4 : #include <unistd.h>\n";

class RewrapTest : public testing::Test {
 protected:
  void SetUp() override {
    options_.Depth = 1;
    UseWrapper({"/* $UNIXNAME for $MSDOSNAME, $DATE */\n", "#ifdef __MSDOS__\n", "#include <$MSDOSNAME>\n", "#else\n",
                "#include <$UNIXNAME>\n", "#endif\n"},
               4);
    table_ = {{"unistd.h", "dos.h"}, {"stdio.h", "stdio.h"}};
  }

  // The console output of the pass over `text` as IN.C; `work_` is its
  // work file, or "(none)".
  std::string Pass(const std::string& text, InstallRule rule = {}) {
    testsupport::WriteFile("IN.C", text);
    testsupport::CapturingReporter capture;
    FilePass pass(files_, capture.report(), options_, table_, wrapper_, ring_, std::move(rule));
    Result<PassResult> result = pass.ProcessInfile(FileNames("IN.C", options_, files_));
    EXPECT_TRUE(result) << result.failure().message;
    if (result) result_ = *result;
    work_ = std::filesystem::exists("IN.cnv") ? testsupport::ReadFile("IN.cnv") : "(none)";
    std::filesystem::remove("IN.cnv");
    return capture.console().Text();
  }

  // Another wrapper text, its $UNIXNAME line at `unixname_line`.
  void UseWrapper(const std::vector<std::string>& lines, int unixname_line) {
    wrapper_ = testsupport::WrapperOf(lines);
    wrapper_.UnixNameLine = unixname_line;
    ring_.ResetHistory(static_cast<int>(lines.size()));
  }

  testsupport::ScratchDirectory scratch_{"rewrap", testsupport::ScratchDirectory::kEnter};
  Options options_;
  ConversionTable table_;
  WrapperText wrapper_;
  HistoryRing ring_;
  PassResult result_;
  std::string work_;
  host::Context context_;
  host::HostFileSystem files_{context_};
};

struct FileCase {
  const char* name;
  std::string text;
  std::string console;
  std::string work;  // "(none)": the pass made no work file
  long changes;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class RewrapFileTest : public RewrapTest, public testing::WithParamInterface<FileCase> {};

TEST_P(RewrapFileTest, ReplacesTheWholeWrapOrLeavesItAsItIs) {
  EXPECT_EQ(Pass(GetParam().text), GetParam().console);
  EXPECT_EQ(work_, GetParam().work);
  EXPECT_EQ(result_.changesmade, GetParam().changes);
  EXPECT_TRUE(result_.holdswrap);
}

const std::string kLong(300, 'L');  // two pieces: 254 characters, then 46 and the newline

INSTANTIATE_TEST_SUITE_P(
    Files, RewrapFileTest,
    testing::Values(
        FileCase{"replaced", OldWrap() + "int x;\n", kReplaced, kNewWrap + "int x;\r\n", 1},
        FileCase{"replaced_crlf", CrLf(OldWrap() + "int x;\n"), kReplaced, kNewWrap + "int x;\r\n", 1},
        FileCase{"replaced_loosely",
                 "/*unistd.h for io.h*/\n  #  ifdef __MSDOS__\n#include < io.h >\n#else /* not DOS */\n"
                 "#include <unistd.h>\n  #endif  /* unistd.h */\nint x;\n",
                 kReplaced, kNewWrap + "int x;\r\n", 1},
        FileCase{"replaced_at_the_end_of_the_file", OldWrap(), kReplaced, kNewWrap, 1},
        FileCase{"the_user_s_tail_stays", "x;\n" + Above() + "#include <unistd.h> /* mine */\n#endif\n",
                 "Warning -Line 5 was wrapped previously for io.h: the wrap now gives dos.h\n"
                 "\t* 5 : #include <unistd.h> /* mine */\n\n",
                 "x;\r\n" + kNewWrap + std::string(19, ' ') + " /* mine */\r\n", 1},
        // After it the lines are numbered, nested and in or out of comments
        // as the wrap's own lines left them.
        FileCase{"what_follows",
                 OldWrap() + "#ifdef Y\n#ifdef Z\n#include <unistd.h>\n#endif\n#endif\n" + kLong +
                     "\n/*\n#include <unistd.h>\n*/\n#include <stdio.h>\n",
                 std::string(kReplaced) + "Warning -Line 8: already within 2 nested conditional statements\n" +
                     "Warning -Line 14: within a comment: left unchanged\n\t* 16 : #include <stdio.h>\n\n",
                 kNewWrap + Dos("#ifdef Y\n#ifdef Z\n#include <unistd.h>\n#endif\n#endif\n" + kLong +
                                "\n/*\n#include <unistd.h>\n*/\n") +
                     kStdioWrap,
                 2},
        FileCase{"two_in_a_row", OldWrap() + OldWrap("dos2.h"),
                 std::string(kReplaced) +
                     "Warning -Line 10 was wrapped previously for dos2.h: the wrap now gives dos.h\n"
                     "\t* 10 : #include <unistd.h>\n\n",
                 kNewWrap + kNewWrap, 2},
        // The lines below not all there: the include is left as it is, and
        // the lines read on are handled as any.
        FileCase{"below_missing", Above() + "#include <unistd.h>\n" + "int x;\n#endif\n", kLeft, "(none)", 0},
        FileCase{"below_altered", Above() + "#include <unistd.h>\n" + "#elif X\n#include <stdio.h>\n#endif\n",
                 std::string(kLeft) + "\t* 6 : #include <stdio.h>\n\n",
                 Dos(Above() + "#include <unistd.h>\n" + "#elif X\n") + kStdioWrap + "#endif\r\n", 1},
        FileCase{"cut_by_the_end_of_the_file", Above() + "#include <unistd.h>\n", kLeft, "(none)", 0},
        FileCase{"a_long_line_below", Above() + "#include <unistd.h>\n" + "#endif" + kLong + "\n", kLeft, "(none)", 0},
        // Left, the wrap's #ifdef stays open over what follows: another
        // earlier wrap after it lies two levels deep.
        FileCase{"a_wrap_after_one_left", Above() + "#include <unistd.h>\n" + OldWrap(),
                 std::string(kLeft) + "Warning -Line 9: already within 2 nested conditional statements\n", "(none)",
                 0}));

// An include inside an earlier wrap whose header the table no longer lists
// is no include of a listed header: nothing is said or done.
TEST_F(RewrapTest, AWrapOfAHeaderNoLongerListedIsLeft) {
  table_ = {{"stdio.h", "stdio.h"}};
  EXPECT_EQ(Pass(OldWrap() + "int x;\n"), "");
  EXPECT_EQ(work_, "(none)");
  EXPECT_FALSE(result_.holdswrap);
}

TEST_F(RewrapTest, OptionsAsForAnyInclude) {
  std::string text = OldWrap() + "int x;\n";
  options_.ListOnly = 1;
  EXPECT_EQ(Pass(text), kReplaced);
  EXPECT_EQ(work_, "(none)");
  EXPECT_EQ(result_.changesmade, 1);
  options_.ListOnly = 0;
  // Deeper than -d: the depth check comes first.
  options_.Depth = 0;
  EXPECT_EQ(Pass(text), "Warning -Line 4: already within conditional statement\n");
  EXPECT_EQ(work_, "(none)");
  options_.Depth = 1;
  // -nw: no earlier wrap is known; the include is wrapped once more.
  options_.NoWrapCheck = 1;
  EXPECT_EQ(Pass(text), "\t* 4 : #include <unistd.h>\n\n");
  EXPECT_EQ(work_, Dos(Above()) + kNewWrap + "#endif\r\nint x;\r\n");
}

// The lines above an include at the top of a file are the previous file's:
// they cannot be taken back, and the include is left as it is.
TEST_F(RewrapTest, TheLinesAboveMustBeTheFilesOwn) {
  Pass(Above());
  EXPECT_EQ(Pass("#include <unistd.h>\n#endif\n"),
            "Warning -Line 0 appears to have been wrapped previously for io.h, where the table now gives dos.h: left "
            "as it is\n\t* 0 : #include <unistd.h>\n");
  EXPECT_EQ(work_, "(none)");
}

// The include line as the wrapper writes its $UNIXNAME line: its tail is
// the wrapper's own and is not written again after the new wrap.
TEST_F(RewrapTest, TheWrappersOwnTailIsNotWrittenTwice) {
  UseWrapper({"#ifndef NO_$MSDOSNAME\n", "#include <$UNIXNAME> /* $MSDOSNAME */\n", "#endif\n"}, 1);
  EXPECT_EQ(Pass("#ifndef NO_io.h\n#include <unistd.h> /* io.h */\n#endif\n"),
            "Warning -Line 1 was wrapped previously for io.h: the wrap now gives dos.h\n"
            "\t* 1 : #include <unistd.h> /* io.h */\n\n");
  EXPECT_EQ(work_, Dos("#ifndef NO_dos.h\n#include <unistd.h> /* dos.h */\n#endif\n"));
  // Written otherwise, it is the user's.
  Pass("#ifndef NO_io.h\n#include <unistd.h> /* for read */\n#endif\n");
  EXPECT_EQ(work_, Dos("#ifndef NO_dos.h\n#include <unistd.h> /* dos.h */\n#endif\n" + std::string(19, ' ') +
                       " /* for read */\n"));
}

// A comment the wrap's last line leaves open goes on over the lines after it.
TEST_F(RewrapTest, TheCommentStateGoesOnFromTheWrapsLines) {
  UseWrapper({"#ifdef $MSDOSNAME\n", "#include <$UNIXNAME>\n", "#endif /* $UNIXNAME\n"}, 1);
  EXPECT_EQ(Pass("#ifdef io.h\n#include <unistd.h>\n#endif /* open\n#include <unistd.h>\n*/\n"),
            "Warning -Line 1 was wrapped previously for io.h: the wrap now gives dos.h\n"
            "\t* 1 : #include <unistd.h>\n\nWarning -Line 3: within a comment: left unchanged\n");
  EXPECT_EQ(work_, Dos("#ifdef dos.h\n#include <unistd.h>\n#endif /* unistd.h\n#include <unistd.h>\n*/\n"));
}

// A wrapper that shows the DOS header only below the $UNIXNAME line: the
// wrap test finds a wrap for any DOS header, and the lines below, read on,
// tell which it was for.
TEST_F(RewrapTest, TheLinesBelowTellTheDosHeaderWhereOnlyTheyShowIt) {
  UseWrapper({"/* $MSDOSNAME */\n", "#ifndef __MSDOS__\n", "#include <$UNIXNAME>\n", "#else\n", "#include <$MSDOSNAME>\n",
              "#endif\n"},
             2);
  auto wrap = [](const std::string& dos) {
    return "/* " + dos + " */\n#ifndef __MSDOS__\n#include <unistd.h>\n#else\n#include <" + dos + ">\n#endif\n";
  };
  EXPECT_EQ(Pass("x;\n" + wrap("io.h") + "y;\n"),
            "Warning -Line 3 was wrapped previously for io.h: the wrap now gives dos.h\n\t* 3 : #include <unistd.h>\n\n");
  EXPECT_EQ(work_, Dos("x;\n" + wrap("dos.h") + "y;\n"));
  const std::string wrapped = "Warning -Line 3 appears to have been wrapped previously\n\t* 3 : #include <unistd.h>\n";
  EXPECT_EQ(Pass("x;\n" + wrap("dos.h") + "y;\n"), wrapped);
  EXPECT_EQ(work_, "(none)");
  // Not all there: as the wrap test alone tells it.
  EXPECT_EQ(Pass("x;\n/* io.h */\n#ifndef __MSDOS__\n#include <unistd.h>\n#else\nint y;\n#endif\n"),
            wrapped);
  EXPECT_EQ(work_, "(none)");
  options_.IgnoreCase = 1;
  EXPECT_EQ(Pass("x;\n" + wrap("DOS.H") + "y;\n"), wrapped);
  EXPECT_EQ(result_.changesmade, 0);
  EXPECT_TRUE(result_.holdswrap);
}

// Wherever the output stands when the wrap is met -- held back in memory,
// let go for its size and made again, in a work file already written past
// a stream buffer's worth, or waiting on the rules -- and wherever the
// reads of the input fall against the wrap's lines, the work file is the
// same.
TEST_F(RewrapTest, TheOutputIsTheSameWhereverItStands) {
  for (bool replaced_first : {false, true}) {
    for (bool waiting : {false, true}) {
      for (std::size_t size : {std::size_t{0}, std::size_t{40}, std::size_t{65536 - 200}}) {
        for (std::size_t shift = 0; shift < (size > 1000 ? 240 : 1); shift += 7) {
          std::string filler;
          while (filler.size() + 100 < size + shift) filler += std::string(99, 'f') + "\n";
          if (filler.size() < size + shift) filler += std::string(size + shift - filler.size() - 1, 'g') + "\n";
          std::string top = replaced_first ? "#include <stdio.h>\n" : "";
          InstallRule rule;
          if (waiting) {
            rule = [](const std::string&, const PassFacts& facts) {
              if (!facts.holdswrap && !facts.complete) return InstallDecision{Installation::kUndecided, {}};
              return InstallDecision{Installation::kInPlace, {}};
            };
          }
          SCOPED_TRACE(std::to_string(size + shift) + " bytes before" + (replaced_first ? ", replaced first" : "") +
                       (waiting ? ", waiting" : ""));
          Pass(top + filler + OldWrap() + "end\n", rule);
          std::string expected = (replaced_first ? kStdioWrap : "") + Dos(filler) + kNewWrap + "end\r\n";
          // Where they differ, their ends show it.
          EXPECT_EQ(work_.size(), expected.size());
          EXPECT_TRUE(work_ == expected) << work_.substr(work_.size() - std::min<std::size_t>(work_.size(), 300));
          EXPECT_EQ(result_.changesmade, replaced_first ? 2 : 1);
        }
      }
    }
  }
}

// A work file a killed run left while it made exactly this replacement
// compares as a beginning of the output; one that holds the earlier wrap
// does not.
TEST_F(RewrapTest, AKilledRunsWorkFileComparesWithTheOutputAsItEndsUp) {
  for (bool replaced_first : {false, true}) {
    std::string top = replaced_first ? "#include <stdio.h>\n" : "";
    std::string text = top + "int a;\n" + OldWrap() + "end\n";
    std::string output = (replaced_first ? kStdioWrap : "") + "int a;\r\n" + kNewWrap + "end\r\n";
    std::vector<std::pair<std::string, bool>> found = {
        {output, true},
        {output.substr(0, output.size() - 30), true},
        {(replaced_first ? kStdioWrap : "") + "int a;\r\n", true},
        {(replaced_first ? kStdioWrap : "") + Dos("int a;\n" + OldWrap() + "end\n"), false},
        {(replaced_first ? kStdioWrap : "") + Dos("int a;\n" + OldWrap().substr(0, 30)), false},
    };
    for (const auto& [work, beginning] : found) {
      SCOPED_TRACE(testing::PrintToString(work) + (replaced_first ? ", replaced first" : ""));
      std::optional<ComparedWorkFile> compared;
      InstallRule rule = [&](const std::string&, const PassFacts& facts) {
        if (!facts.complete) return InstallDecision{Installation::kUndecided, {}, true};
        compared = facts.workfile;
        return InstallDecision{Installation::kLeftUnchanged, "kept\n"};
      };
      testsupport::WriteFile("IN.cnv", work);
      Pass(text, rule);
      ASSERT_TRUE(compared);
      EXPECT_EQ(compared->beginning, beginning);
    }
  }
}

}  // namespace
