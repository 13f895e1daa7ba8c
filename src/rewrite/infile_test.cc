#include "rewrite/infile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/report.h"
#include "support/capture.h"
#include "support/onlyon.h"
#include "support/scratch.h"

namespace {

using testsupport::Dos;

TEST(IsFileNameTest, AcceptsExactlyLettersDigitsAndTheTwentyValidChars) {
  const std::string accepted =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
      "_^$~!#%&-{}()@'`./\\:";
  ASSERT_EQ(accepted.size(), 62u + 20u);
  for (int code = 0; code < 256; ++code) {
    char c = static_cast<char>(code);
    int expected = accepted.find(c) != std::string::npos ? 1 : 0;
    EXPECT_EQ(IsFileName(c), expected) << "code 0x" << std::hex << code;
  }
}

TEST(HistoryRingTest, ThreeSlotsAfterFourLines) {
  HistoryRing ring(3);
  for (const char* line : {"A\n", "B\n", "C\n", "D\n"}) ring.AddHistoryLine(line);
  EXPECT_EQ(ring.comparetext(), (std::vector<std::string>{"C\n", "D\n", "B\n"}));
  EXPECT_EQ(ring.compareline(), 1);
}

TEST(HistoryRingTest, OneSlotHoldsTheNewestLine) {
  HistoryRing ring(1);
  EXPECT_EQ(ring.comparetext(), std::vector<std::string>{""});
  for (const char* line : {"A\n", "B\n", "C\n"}) {
    ring.AddHistoryLine(line);
    EXPECT_EQ(ring.compareline(), 0);
    EXPECT_EQ(ring.comparetext(), std::vector<std::string>{line});
  }
}

TEST(HistoryRingTest, FirstLineOfTheRunGoesIntoSlotOne) {
  HistoryRing ring(4);
  ring.AddHistoryLine("first\n");
  EXPECT_EQ(ring.compareline(), 1);
  EXPECT_EQ(ring.comparetext(), (std::vector<std::string>{"", "first\n", "", ""}));
}

// A pass that takes a run of lines at once steps the ring past them and
// fills in only the newest: the newest slot lands where adding them one by
// one puts it, however long the run, and the slots passed keep their lines.
TEST(HistoryRingTest, SkippingLinesStepsAsAddingThem) {
  for (std::size_t lines : {0u, 1u, 2u, 3u, 7u, 1000001u}) {
    HistoryRing added(3);
    HistoryRing skipped(3);
    added.AddHistoryLine("before\n");
    skipped.AddHistoryLine("before\n");
    for (std::size_t i = 0; i < lines; ++i) added.AddHistoryLine("x\n");
    skipped.Skip(lines);
    EXPECT_EQ(skipped.compareline(), added.compareline()) << lines;
    EXPECT_EQ(skipped.comparetext(), (std::vector<std::string>{"", "before\n", ""})) << lines;
    skipped.Line(0) = "newest\n";
    EXPECT_EQ(skipped.comparetext()[static_cast<std::size_t>(skipped.compareline())], "newest\n");
  }
}

// Runs ProcessInfileLine with the work file in a temporary directory and the
// console captured. The wrapper text is one line that shows the UnixName.
class LineTest : public testing::Test {
 protected:
  void SetUp() override {
    work_ = (scratch_.path() / "WORK.cnv").string();
    options_.NoWrapCheck = true;
    wrapper_.lines = {"[$UNIXNAME]\n"};
    wrapper_.UnixNameLine = 0;
    ring_.ResetHistory(static_cast<int>(wrapper_.lines.size()));
    Table({"stdio.h"});
    std::unique_ptr<host::TextStream> workfile = host::TextStream::OpenForWriting(context_, work_);
    ASSERT_TRUE(workfile);
    pass_.WriteTo(work_, std::move(workfile));
  }

  void Table(const std::vector<std::string>& unixnames) {
    table_.clear();
    for (const std::string& name : unixnames) table_.push_back({name, "dos.h"});
  }

  // Handles the lines, numbered from 0, and returns the console output.
  std::string Process(const std::vector<std::string>& lines) {
    capture_.console().Take();
    long number = 0;
    for (const std::string& line : lines) {
      Status done = pass_.ProcessInfileLine(line, number++);
      EXPECT_TRUE(done) << done.failure().message;
    }
    return capture_.console().Take();
  }

  // The work file as written so far, with its CR LF line ends.
  std::string WorkFile() {
    pass_.TakeWorkFile()->Close();
    return testsupport::ReadFile(work_);
  }

  testsupport::ScratchDirectory scratch_{"infile"};
  std::string work_;
  Options options_;
  ConversionTable table_;
  WrapperText wrapper_;
  HistoryRing ring_;
  testsupport::CapturingReporter capture_;
  host::Context context_;
  host::HostFileSystem files_{context_};
  FilePass pass_{files_, capture_.report(), options_, table_, wrapper_, ring_};
  const PassResult& result_ = pass_.ResultSoFar();
};

struct IncludeCase {
  const char* line;
  const char* name;  // the header name it must yield, or nullptr: not an include
  int blanks;        // the tail line: this many blanks, then the rest of the line
};

void PrintTo(const IncludeCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.line)); }

class IncludeLineTest : public LineTest, public testing::WithParamInterface<IncludeCase> {};

TEST_P(IncludeLineTest, YieldsTheHeaderNameAndTheTail) {
  const IncludeCase& c = GetParam();
  std::string line = c.line;
  if (c.name == nullptr) {
    // Listed names that a misreading might produce: none of them may match.
    Table({"stdio.h", "include", "", "<stdio.h>"});
    EXPECT_EQ(Process({line}), "");
    EXPECT_EQ(WorkFile(), Dos(line));
    EXPECT_EQ(result_.changesmade, 0);
  } else {
    // The whole name is compared, so a match shows exactly this name.
    Table({c.name});
    EXPECT_EQ(Process({line}), "\t* 0 : " + line + "\n");
    std::string tail = c.blanks == 0 ? "" : std::string(c.blanks, ' ') + Dos(line.substr(c.blanks));
    EXPECT_EQ(WorkFile(), "[" + std::string(c.name) + "]\r\n" + tail);
    EXPECT_EQ(result_.changesmade, 1);
  }
  EXPECT_EQ(ring_.comparetext()[0], line);  // the line as read, not the wrapper text
}

INSTANTIATE_TEST_SUITE_P(
    Lines, IncludeLineTest,
    testing::Values(
        IncludeCase{"#include <sys/types.h>\n", "sys/types.h", 0},
        IncludeCase{"#include<stdio.h>\n", "stdio.h", 0},         // no blank before '<'
        IncludeCase{"#include \"my-file.h\"\n", "my-file.h", 0},  // quoted
        IncludeCase{"#include\t<stdio.h>\t \n", "stdio.h", 0},    // only blanks after '>'
        IncludeCase{"   #  include <stdio.h>\n", "stdio.h", 0},   // blanks around '#'
        IncludeCase{"\t#\tinclude\t<stdio.h>\n", "stdio.h", 0},   // tabs
        IncludeCase{"#include stdio.h\n", "tdio.h", 0},           // no delimiter
        IncludeCase{"#include <stdio.h", "stdio.h", 0},           // the name runs to the end
        IncludeCase{"#include <stdio.h>", "stdio.h", 0},          // no newline
        IncludeCase{"#include", "", 0},                           // nothing after the word
        IncludeCase{"#include    \n", "", 0},                      // the newline is the delimiter
        IncludeCase{"#include <stdio.h >\n", "stdio.h", 0},       // blanks before '>' belong to the include
        IncludeCase{"#include \"stdio.h\t\" // c\n", "stdio.h", 19},  // and before the closing quote
        IncludeCase{"#include <stdio.h \t > x\n", "stdio.h", 21},     // only what follows '>' is the tail
        IncludeCase{"#include <stdio.h \" x\n", "stdio.h", 18},       // a quote does not close '<'
        IncludeCase{"#include <stdio.h+x.h>\n", "stdio.h", 18},       // no delimiter after the name: as before
        IncludeCase{"#include <c++.h>\n", "c", 12},               // the first '+' ends the name
        IncludeCase{"#includes <stdio.h>\n", "", 10},             // 's' is the delimiter
        IncludeCase{"#include_next <stdio.h>\n", "next", 14},     // '_' is the delimiter
        IncludeCase{"#include <stdio.h> /* c */\n", "stdio.h", 18},
        IncludeCase{"#include <stdio.h>x", "stdio.h", 18},  // a tail without newline
        IncludeCase{"#include <stdio.h>\t#x\n", "stdio.h", 18},
        IncludeCase{"#include <a\xE9.h>\n", "a", 12},  // a byte above 0x7F ends the name
        IncludeCase{"#INCLUDE <stdio.h>\n", nullptr, 0},  // directive words are case-sensitive
        IncludeCase{"#inclu <stdio.h>\n", nullptr, 0}, IncludeCase{"include <stdio.h>\n", nullptr, 0},
        IncludeCase{"x #include <stdio.h>\n", nullptr, 0}, IncludeCase{"#\n", nullptr, 0},
        IncludeCase{"#", nullptr, 0}));

TEST_F(LineTest, AnUnlistedIncludeIsCopiedWithoutAMessage) {
  EXPECT_EQ(Process({"#include <stdlib.h> /* c */\n"}), "");
  EXPECT_EQ(WorkFile(), "#include <stdlib.h> /* c */\r\n");
  EXPECT_EQ(result_.changesmade, 0);
}

struct DirectiveCase {
  const char* line;
  long change;  // of ifcount
};

void PrintTo(const DirectiveCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.line)); }

class DirectiveTest : public LineTest, public testing::WithParamInterface<DirectiveCase> {};

TEST_P(DirectiveTest, CountsConditionalsAndCopiesTheLine) {
  // Five levels deep first.
  std::vector<std::string> lines(5, "#if X\n");
  lines.push_back(GetParam().line);
  EXPECT_EQ(Process(lines), "");
  EXPECT_EQ(pass_.IfCount(), 5 + GetParam().change);
  EXPECT_EQ(WorkFile(), Dos("#if X\n#if X\n#if X\n#if X\n#if X\n" + std::string(GetParam().line)));
  EXPECT_EQ(ring_.comparetext()[0], GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Lines, DirectiveTest,
                         testing::Values(DirectiveCase{"#if X\n", 1}, DirectiveCase{"#ifdef X\n", 1},
                                         DirectiveCase{"#ifndef X\n", 1}, DirectiveCase{"  #  if(X)\n", 1},
                                         DirectiveCase{"#\tiffy\n", 1}, DirectiveCase{"#if", 1},
                                         DirectiveCase{"#endif\n", -1}, DirectiveCase{"# endif /* X */\n", -1},
                                         DirectiveCase{"#endifx", -1}, DirectiveCase{"#else\n", 0},
                                         DirectiveCase{"#elif X\n", 0}, DirectiveCase{"#define if\n", 0},
                                         DirectiveCase{"#IF X\n", 0}, DirectiveCase{"#ENDIF\n", 0},
                                         DirectiveCase{"#i\n", 0}, DirectiveCase{"#end if\n", 0},
                                         DirectiveCase{"if (x)\n", 0}, DirectiveCase{"x #if\n", 0},
                                         DirectiveCase{"\n", 0}, DirectiveCase{"#endi\n", 0}));

TEST_F(LineTest, EveryByteReachesTheWorkFile) {
  const std::string text("a\0b\xFF\n", 5);
  const std::string include("#include <stdio.h\0> x\n", 22);
  EXPECT_EQ(Process({text, include}), "\t* 1 : " + include + "\n");
  // The NUL ends the name; it becomes a blank of the tail line like the rest.
  EXPECT_EQ(WorkFile(), std::string("a\0b\xFF\r\n", 6) + "[stdio.h]\r\n" + std::string(18, ' ') + "> x\r\n");
  EXPECT_EQ(ring_.comparetext()[0], include);
}

TEST_F(LineTest, NumbersComeFromTheCaller) {
  capture_.console().Take();
  EXPECT_TRUE(pass_.ProcessInfileLine("#include <stdio.h>\n", 99999));
  EXPECT_EQ(capture_.console().Text(), "\t* 99999 : #include <stdio.h>\n\n");
}

TEST_F(LineTest, AFailedWriteIsReturned) {
  SKIP_UNLESS_LINUX("a full disk is made by a limit on the size of the process's files");
  testsupport::FileSizeLimit full(4096);
  capture_.console().Take();
  // Longer than any stream buffer, so the write reaches the file at once.
  std::string line(1 << 20, 'x');
  Status done = pass_.ProcessInfileLine(line, 0);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.failure().message, "Out of disk space.\n");
  EXPECT_EQ(done.failure().concerns, work_);
  // The pass prints nothing of it: the run loop does.
  EXPECT_EQ(capture_.console().Text(), "");
}

TEST_F(LineTest, EachEntryWritesItsOwnWrapperTextWhateverTheTableHeldBefore) {
  Table({"a.h", "b.h"});
  Process({"#include <a.h>\n", "#include <b.h>\n", "#include <a.h>\n"});
  Table({"b.h", "a.h"});
  Process({"#include <a.h>\n", "#include <b.h>\n"});
  EXPECT_EQ(WorkFile(), "[a.h]\r\n[b.h]\r\n[a.h]\r\n[a.h]\r\n[b.h]\r\n");
}

// The whole pass over a file in a scratch directory: the work file comes
// with the first replacement, holding everything the pass wrote before it.
class PassTest : public testing::Test {
 protected:
  void SetUp() override {
    options_.NoWrapCheck = true;
    wrapper_.lines = {"[$UNIXNAME]\n"};
    ring_.ResetHistory(static_cast<int>(wrapper_.lines.size()));
    table_ = {{"stdio.h", "dos.h"}};
  }

  // The console output of the pass over `text` as IN.C.
  std::string Pass(const std::string& text) {
    testsupport::WriteFile("IN.C", text);
    testsupport::CapturingReporter capture;
    FilePass pass(files_, capture.report(), options_, table_, wrapper_, ring_);
    Result<PassResult> result = pass.ProcessInfile(FileNames("IN.C", options_, files_));
    EXPECT_TRUE(result) << result.failure().message;
    if (result) result_ = *result;
    return capture.console().Text();
  }

  testsupport::ScratchDirectory scratch_{"pass", testsupport::ScratchDirectory::kEnter};
  Options options_;
  ConversionTable table_;
  WrapperText wrapper_;
  // Handed from each file's pass to the next, as the run does.
  HistoryRing ring_;
  PassResult result_;
  host::Context context_;
  host::HostFileSystem files_{context_};
};

TEST_F(PassTest, AFileWithoutAReplacementMakesNoWorkFile) {
  testsupport::WriteFile("IN.cnv", "a file of the user's\n");
  EXPECT_EQ(Pass("#include <stdlib.h>\n#if X\n#include <stdio.h>\n#endif\n"),
            "Warning -Line 2: already within conditional statement\n");
  EXPECT_EQ(result_.changesmade, 0);
  EXPECT_EQ(testsupport::ReadFile("IN.cnv"), "a file of the user's\n");
}

// A failure ends the pass where it happens and is returned, for the run loop
// to print: the report printed before it stays, nothing after it is printed
// or written, and the input is as it was.
TEST_F(PassTest, AFailureEndsThePassWhereItHappens) {
  SKIP_UNLESS_LINUX("a full disk is made by a limit on the size of the process's files");
  std::string text = "#include <stdio.h>\n";
  for (int i = 0; i < 20000; ++i) text += "a line of the text between the two includes\n";
  text += "#include <stdio.h>\n";
  testsupport::WriteFile("IN.C", text);
  testsupport::CapturingReporter capture;
  FilePass pass(files_, capture.report(), options_, table_, wrapper_, ring_);
  std::optional<Result<PassResult>> result;
  {
    testsupport::FileSizeLimit full(4096);
    result.emplace(pass.ProcessInfile(FileNames("IN.C", options_, files_)));
  }
  ASSERT_FALSE(*result);
  EXPECT_EQ(result->failure().message, "Out of disk space.\n");
  EXPECT_EQ(result->failure().concerns, "IN.cnv");
  EXPECT_EQ(capture.console().Text(), "\t* 0 : #include <stdio.h>\n\n");
  EXPECT_EQ(testsupport::ReadFile("IN.C"), text);
  std::string work = testsupport::ReadFile("IN.cnv");
  EXPECT_LE(work.size(), 4096u);
  EXPECT_EQ(work.substr(0, 13), "[stdio.h]\r\na ");
}

TEST_F(PassTest, AnInputThatDoesNotOpenIsAFailure) {
  testsupport::CapturingReporter capture;
  FilePass pass(files_, capture.report(), options_, table_, wrapper_, ring_);
  Result<PassResult> result = pass.ProcessInfile(FileNames("MISSING.C", options_, files_));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.failure().message, "Cannot open input file MISSING.C\n");
  EXPECT_EQ(result.failure().concerns, "MISSING.C");
  EXPECT_EQ(capture.console().Text(), "");
  EXPECT_FALSE(std::filesystem::exists("MISSING.cnv"));
}

// The pass over a whole file takes runs of lines in blocks, reading the
// comment state only at the bytes that can change it; a file handed line by
// line (ProcessInfileLine) is scanned byte by byte. Both must find the same
// includes, comments and conditionals wherever a comment, literal, escape or
// directive falls against the edges of the walk's blocks (16 or 32 bytes)
// and of the 254-byte pieces: each case below is shifted by 0 to 33 bytes,
// on a line of its own before it or on the same line, after a replacement
// or before any, and passed with every walk this processor runs (and, where
// marked, under -i too).
TEST_F(PassTest, RunsOfLinesFindWhatSingleLinesFindAtEveryBlockEdge) {
  const struct {
    const char* what;
    std::string text;
    bool also_under_i = false;  // passed with -i too
  } cases[] = {
      {"a comment closed on its line", "/* c */ x = 1;\n#include <stdio.h>\n"},
      {"a comment left open over an include", "x; /* open\n#include <stdio.h>\n*/\n"},
      {"a comment closed by \"**/\"", "/* a **/\n#include <stdio.h>\n"},
      {"an opening star that does not close", "/*/ x\n#include <stdio.h>\n*/\n"},
      {"a string with an escaped quote", "s = \"a\\\"/*\";\n#include <stdio.h>\n"},
      {"a string with an escaped backslash", "s = \"a\\\\\"; /* x\n#include <stdio.h>\n*/\n"},
      {"a string with escapes", "printf(\"%d items\\n\\t\", n); /* c */\n#include <stdio.h>\n"},
      {"a character literal with an escaped apostrophe", "c = '\\''; /* x\n#include <stdio.h>\n*/\n"},
      {"a quote in a character literal", "c = '\"'; /* x\n#include <stdio.h>\n*/\n"},
      {"a string left open", "s = \"abc /* x\n#include <stdio.h>\n"},
      {"a line comment", "a; // /* x\n#include <stdio.h>\n"},
      {"a line comment carried on", "a; // x \\\n#include <stdio.h>\n"},
      {"an opener split by backslash-newline", "a /\\\n* x\n#include <stdio.h>\n*/\n"},
      {"a closer split by backslash-newline", "/* x *\\\n/ y\n#include <stdio.h>\n"},
      {"a string carried on", "s = \"a\\\n/*\";\n#include <stdio.h>\n"},
      {"a division", "a = b / c * d; /* e */\n#include <stdio.h>\n"},
      {"conditionals, one in a comment", "#if A\n/* #endif */\n#include <stdio.h>\n#endif\n"},
      {"directives with blanks", "  #  if A\n\t#\tendif /* x\n# include <stdio.h>\n*/\n"},
      {"a '#' in a string and a comment", "s = \"#if\"; /* #endif */ t = '#';\n#include <stdio.h>\n"},
      {"a long comment", "/* " + std::string(100, 'c') + " */\n#include <stdio.h>\n"},
      {"a long string", "s = \"" + std::string(100, 's') + "\\n\";\n#include <stdio.h>\n"},
      {"a comment across a piece", std::string(240, 'x') + "/* " + std::string(30, 'c') + "\n#include <stdio.h>\n*/\n"},
      {"a string across a piece", std::string(245, 'x') + "\"" + std::string(30, 's') + "\n#include <stdio.h>\n"},
      // Includes the table does not list, which the walk lets go by as
      // plain lines where the comment state past them is the same.
      {"an unlisted include", "#include <other.h>\n#include <stdio.h>\n"},
      {"an unlisted include naming \"/*\"", "#include <sys/*.h>\n#include <stdio.h>\n"},
      {"an unlisted include naming \"//\"", "#include <a//b.h> /* x\n#include <stdio.h>\n*/\n"},
      {"an unlisted include in quotes naming \"/*\"", "#include \"a/*b.h\" /* c */\n#include <stdio.h>\n"},
      {"an unlisted include with an apostrophe", "#include <a'b.h>\n#include <stdio.h>\n"},
      {"an unlisted include with a quote before its closer", "#include <a \"b> /* x\n#include <stdio.h>\n*/\n"},
      {"an unlisted include never closed", "#include <other.h /* x\n#include <stdio.h>\n*/\n"},
      {"an unlisted include opening a comment", "#include <other.h> /* x\n#include <stdio.h>\n*/\n"},
      {"an unlisted include with a line comment", "#include \"other.h\" // x /*\n#include <stdio.h>\n"},
      {"an unlisted include with a string after", "#include \"other.h\" \"/*\"\n#include <stdio.h>\n"},
      {"an unlisted include inside a comment", "/*\n#include <other.h>\n*/\n#include <stdio.h>\n"},
      {"an unlisted include closing a comment", "/* x\n#include <x*/y.h>\n#include <stdio.h>\n"},
      {"an unlisted include carried on", "#include <other.h> \\\n/* x\n#include <stdio.h>\n*/\n"},
      {"an unlisted include within a conditional", "#if A\n  #  include <other.h>\n#endif\n#include <stdio.h>\n"},
      // Listed under -i only.
      {"an include in capitals", "#include <STDIO.H>\n#include <Stdio.h> /* x\n#include <stdio.h>\n*/\n", true},
      {"an unlisted include in capitals", "#include <OTHER.H> /* x\n#include <stdio.h>\n*/\n", true},
  };
  std::vector<host::blockwalk::Walk> walks = {host::blockwalk::Walk::k16};
  if (host::blockwalk::Runs(host::blockwalk::Walk::k32)) walks.push_back(host::blockwalk::Walk::k32);
  for (const auto& c : cases) {
    for (bool ignore_case : {false, true}) {
      if (ignore_case && !c.also_under_i) continue;
      options_.IgnoreCase = ignore_case;
      for (std::size_t shift = 0; shift < 34; ++shift) {
        for (int placing = 0; placing < 4; ++placing) {
          // With a replacement first, the text is copied as it is read; else
          // it is held back until the last line.
          bool replaced_first = placing / 2 == 0;
          bool same_line = placing % 2 == 0;
          std::string text = std::string(replaced_first ? "#include <stdio.h>\n" : "") + std::string(shift, ' ') +
                             (same_line ? "" : "x;\n") + c.text + "#include <stdio.h>\nend\n";
          SCOPED_TRACE(std::string(c.what) + ", shifted by " + std::to_string(shift) + (same_line ? " on its line" : "") +
                       (replaced_first ? ", after a replacement" : "") + (ignore_case ? ", -i" : ""));
          // Line by line, into a work file of its own.
          testsupport::WriteFile("IN.C", text);
          testsupport::CapturingReporter by_line;
          FilePass single(files_, by_line.report(), options_, table_, wrapper_, ring_);
          single.WriteTo("LINES.cnv", host::TextStream::OpenForWriting(context_, "LINES.cnv"));
          std::unique_ptr<host::TextStream> input = host::TextStream::OpenForReading("IN.C");
          ASSERT_TRUE(input);
          std::string line;
          for (long number = 0; input->GetLine(line); ++number) ASSERT_TRUE(single.ProcessInfileLine(line, number));
          input.reset();
          std::unique_ptr<host::TextStream> lines_work = single.TakeWorkFile();
          ASSERT_TRUE(lines_work && lines_work->Close());
          for (host::blockwalk::Walk walk : walks) {
            testsupport::CapturingReporter by_runs;
            FilePass pass(files_, by_runs.report(), options_, table_, wrapper_, ring_);
            pass.UseWalk(walk);
            Result<PassResult> result = pass.ProcessInfile(FileNames("IN.C", options_, files_));
            ASSERT_TRUE(result) << result.failure().message;
            EXPECT_EQ(by_runs.console().Text(), by_line.console().Text()) << "walk " << static_cast<int>(walk);
            EXPECT_EQ(testsupport::ReadFile("IN.cnv"), testsupport::ReadFile("LINES.cnv"))
                << "walk " << static_cast<int>(walk);
          }
        }
      }
    }
  }
}

// Text held back until the first replacement, short or past what is kept
// in memory (then read again from the input), long lines in 254-byte
// pieces among it.
TEST_F(PassTest, TheWorkFileStartsWithEverythingBeforeTheFirstReplacement) {
  for (std::size_t lines : {3, 40000}) {
    std::string before = std::string(600, 'L') + "\n";
    for (std::size_t i = 0; i < lines; ++i) before += "line " + std::to_string(i) + " of the text before\r\n";
    Pass(before + "#include <stdio.h>\nend");
    EXPECT_EQ(result_.changesmade, 1);
    std::string expected = Dos(std::string(600, 'L') + "\n");
    for (std::size_t i = 0; i < lines; ++i) expected += "line " + std::to_string(i) + " of the text before\r\n";
    EXPECT_EQ(testsupport::ReadFile("IN.cnv"), expected + "[stdio.h]\r\nend") << lines << " lines";
    std::filesystem::remove("IN.cnv");
  }
}

// A file whose installation waits on whether it holds an earlier run's
// wrap: its text stays held back until the rule decides, at the first
// include below a wrap or at the end, and is then written as a pass decided
// at its first replacement writes it; past what is kept in memory the text
// is made again by a second pass over it, which prints nothing.
struct WaitCase {
  const char* name;
  bool wrap;             // the file holds an earlier wrap below its first replacement
  Installation at_last;  // what the rule decides once it can
  std::size_t filler;    // lines between the first replacement and the wrap
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class WaitTest : public PassTest, public testing::WithParamInterface<WaitCase> {
 protected:
  // The pass over `text`, its work file and the facts each ask was given.
  struct Seen {
    std::string console;
    std::string work;  // "(none)" where no work file was made
    std::vector<std::string> asks;
  };

  Seen PassDeciding(const std::string& text, bool wait) {
    testsupport::WriteFile("IN.C", text);
    ring_.ResetHistory(static_cast<int>(wrapper_.lines.size()));
    ring_.AddHistoryLine("the end of the file before\n");
    Seen seen;
    InstallRule rule = [&](const std::string&, const PassFacts& facts) {
      seen.asks.push_back(std::string(facts.holdswrap ? "wrap" : "-") + (facts.complete ? ",end" : ""));
      if (wait && !facts.holdswrap && !facts.complete) return InstallDecision{Installation::kUndecided, {}};
      return InstallDecision{wait ? GetParam().at_last : Installation::kWithBackup, "kept\n"};
    };
    testsupport::CapturingReporter capture;
    FilePass pass(files_, capture.report(), options_, table_, wrapper_, ring_, rule);
    Result<PassResult> result = pass.ProcessInfile(FileNames("IN.C", options_, files_));
    EXPECT_TRUE(result) << result.failure().message;
    if (result) result_ = *result;
    seen.console = capture.console().Text();
    seen.work = std::filesystem::exists("IN.cnv") ? testsupport::ReadFile("IN.cnv") : "(none)";
    std::filesystem::remove("IN.cnv");
    return seen;
  }
};

TEST_P(WaitTest, TheWorkFileComesOnceTheRuleDecides) {
  options_.NoWrapCheck = 0;
  options_.Depth = 1;
  wrapper_.lines = {"/* w */\n", "#ifdef X\n", "#include <$UNIXNAME>\n", "#endif\n"};
  wrapper_.UnixNameLine = 2;
  std::string text = "top\n#include <stdio.h> /* tail */\n#ifdef Y\n#include <stdio.h>\n#endif\n";
  for (std::size_t i = 0; i < GetParam().filler; ++i) text += "line " + std::to_string(i) + " between\r\n";
  if (GetParam().wrap) text += "/* w */\n#ifdef X\n#include <stdio.h>\n#endif\n";
  text += "#include <stdio.h>\nend";

  Seen at_once = PassDeciding(text, false);
  Seen waiting = PassDeciding(text, true);
  EXPECT_EQ(at_once.asks, std::vector<std::string>{"-"});
  std::vector<std::string> asks = {"-", GetParam().wrap ? "wrap" : "-,end"};
  EXPECT_EQ(waiting.asks, asks);
  EXPECT_EQ(waiting.console, at_once.console);
  EXPECT_EQ(result_.changesmade, 3);
  EXPECT_EQ(result_.decision.how, GetParam().at_last);
  if (GetParam().at_last == Installation::kLeftUnchanged) {
    EXPECT_EQ(waiting.work, "(none)");
  } else {
    EXPECT_EQ(waiting.work, at_once.work);
  }
  const std::string wrap = "/* w */\r\n#ifdef X\r\n#include <stdio.h>\r\n#endif\r\n";
  const std::string head = "top\r\n" + wrap + std::string(18, ' ') + " /* tail */\r\n#ifdef Y\r\n" + wrap + "#endif\r\n";
  EXPECT_EQ(at_once.work.substr(0, head.size()), head);
}

INSTANTIATE_TEST_SUITE_P(Files, WaitTest,
                         testing::Values(WaitCase{"wrap_in_memory", true, Installation::kInPlace, 3},
                                         WaitCase{"wrap_read_again", true, Installation::kInPlace, 40000},
                                         WaitCase{"end_in_memory", false, Installation::kWithBackup, 3},
                                         WaitCase{"end_read_again", false, Installation::kWithBackup, 40000},
                                         WaitCase{"end_left_unchanged", false, Installation::kLeftUnchanged, 40000}));

// Whether another file holds an earlier wrap, read on its own: from an
// empty ring. It is handed no reporter: it says nothing.
TEST_F(PassTest, HoldsWrapReadsAFileOnItsOwn) {
  wrapper_.lines = {"#ifndef __MSDOS__\n", "#include <$UNIXNAME>\n", "#endif\n"};
  wrapper_.UnixNameLine = 1;
  testsupport::WriteFile("WRAPPED.H", "#if X\n#ifndef __MSDOS__\n#include <stdio.h>\n#endif\n#endif\n");
  testsupport::WriteFile("TOP.H", "#include <stdio.h>\n");
  EXPECT_EQ(FilePass::HoldsWrap(files_, "WRAPPED.H", options_, table_, wrapper_), std::optional<bool>(true));
  EXPECT_EQ(FilePass::HoldsWrap(files_, "TOP.H", options_, table_, wrapper_), std::optional<bool>(false));
  EXPECT_EQ(FilePass::HoldsWrap(files_, "MISSING.H", options_, table_, wrapper_), std::nullopt);
}

// Whatever the file before left open or closed too often, the next file's
// includes are counted from level 0; the history ring still carries over.
struct NextFileCase {
  const char* before;  // the whole previous file
  const char* text;    // the file whose pass is checked
  const char* console;
};

void PrintTo(const NextFileCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.before)); }

class NextFileTest : public PassTest, public testing::WithParamInterface<NextFileCase> {};

TEST_P(NextFileTest, StartsAtNestingLevelZero) {
  Pass(GetParam().before);
  std::filesystem::remove("IN.cnv");
  EXPECT_EQ(Pass(GetParam().text), GetParam().console);
  EXPECT_EQ(ring_.comparetext()[0], "last line\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, NextFileTest,
    testing::Values(NextFileCase{"#if X\n#ifdef Y\n", "#include <stdio.h>\nlast line\n",
                                 "\t* 0 : #include <stdio.h>\n\n"},
                    NextFileCase{"#endif\n", "#if X\n#include <stdio.h>\n#endif\nlast line\n",
                                 "Warning -Line 1: already within conditional statement\n"},
                    NextFileCase{"#if X\n", "#if X\n#include <stdio.h>\n#endif\nlast line\n",
                                 "Warning -Line 1: already within conditional statement\n"}));

TEST_F(PassTest, TheHistoryRingCarriesIntoTheNextFile) {
  wrapper_.lines = {"a\n", "b\n"};
  ring_.ResetHistory(static_cast<int>(wrapper_.lines.size()));
  Pass("x\nfirst file's end\n");
  Pass("y\n");
  EXPECT_EQ(ring_.comparetext()[static_cast<std::size_t>(ring_.compareline())], "y\n");
  EXPECT_EQ(ring_.comparetext()[static_cast<std::size_t>(1 - ring_.compareline())], "first file's end\n");
}

}  // namespace

namespace {

// Whether the file holds a wrap of an earlier run: asked at every listed
// include, whatever its depth and even under -nw, without a change to what
// the report says.
struct WrapCase {
  const char* name;
  std::vector<std::string> lines;
  bool no_wrap_check;
  bool holds_wrap;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class HoldsWrapTest : public LineTest, public testing::WithParamInterface<WrapCase> {};

TEST_P(HoldsWrapTest, EveryListedIncludeIsAsked) {
  wrapper_.lines = {"#ifndef __MSDOS__\n", "#include <$UNIXNAME>\n", "#endif\n"};
  wrapper_.UnixNameLine = 1;
  options_.NoWrapCheck = GetParam().no_wrap_check;
  ring_.ResetHistory(static_cast<int>(wrapper_.lines.size()));
  Process(GetParam().lines);
  EXPECT_EQ(result_.holdswrap, GetParam().holds_wrap);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HoldsWrapTest,
    testing::Values(
        WrapCase{"nested_wrap", {"#ifdef X\n", "#ifndef __MSDOS__\n", "#include <stdio.h>\n", "#endif\n", "#endif\n"},
                 0, true},
        WrapCase{"wrap_under_nw", {"#ifndef __MSDOS__\n", "#include <stdio.h>\n", "#endif\n"}, 1, true},
        WrapCase{"wrap_at_top", {"#ifndef __MSDOS__\n", "#include <stdio.h>\n", "#endif\n"}, 0, true},
        WrapCase{"no_wrap", {"int x;\n", "#include <stdio.h>\n"}, 0, false},
        WrapCase{"unlisted_after_wrap_lines", {"#ifndef __MSDOS__\n", "#include <unistd.h>\n", "#endif\n"}, 0,
                 false}));

// The wrap test reads the lines above an include from the history ring, also
// where they lie across the edge of a read of the input or in the previous
// file, and the held-back text crosses that edge too.
TEST_F(PassTest, TheRingHoldsTheLinesAboveAnIncludeAcrossReadsAndFiles) {
  options_.NoWrapCheck = false;
  options_.Depth = 1;
  wrapper_.lines = {"/* w */\n", "#ifdef X\n", "#include <$UNIXNAME>\n", "#endif\n"};
  wrapper_.UnixNameLine = 2;
  ring_.ResetHistory(static_cast<int>(wrapper_.lines.size()));
  const std::string wrapped = "/* w */\r\n#ifdef X\n#include <stdio.h>\n#endif\n";
  // 65,532 bytes of lines, so that "#ifdef X" starts 4 bytes before the end of
  // the first read (64 KiB).
  const std::size_t head_size = 65532 - std::string("/* w */\r\n").size();
  std::string head;
  while (head.size() + 100 <= head_size - 10) head += std::string(99, 'h') + "\n";
  head += std::string(head_size - head.size() - 1, 'i') + "\n";
  long at = static_cast<long>(std::count(head.begin(), head.end(), '\n')) + 2;
  std::string expected_console = "Warning -Line " + std::to_string(at) + " appears to have been wrapped previously\n" +
                                 "\t* " + std::to_string(at) + " : #include <stdio.h>\n" + "\t* " +
                                 std::to_string(at + 2) + " : #include <stdio.h>\n\n";
  EXPECT_EQ(Pass(head + wrapped + "#include <stdio.h>\n/* w */\n#ifdef X\n"), expected_console);
  EXPECT_EQ(result_.changesmade, 1);
  EXPECT_EQ(testsupport::ReadFile("IN.cnv"),
            Dos(head) + "/* w */\r\n#ifdef X\r\n#include <stdio.h>\r\n#endif\r\n/* w */\r\n#ifdef X\r\n"
                        "#include <stdio.h>\r\n#endif\r\n/* w */\r\n#ifdef X\r\n");
  std::filesystem::remove("IN.cnv");
  // The next file starts below the last two lines of this one.
  EXPECT_EQ(Pass("#include <stdio.h>\n"),
            "Warning -Line 0 appears to have been wrapped previously\n\t* 0 : #include <stdio.h>\n");
  EXPECT_EQ(result_.changesmade, 0);
  std::vector<std::string> newest_first;
  for (int k = 0; k < 4; ++k) newest_first.push_back(ring_.comparetext()[static_cast<std::size_t>((ring_.compareline() - k + 4) % 4)]);
  EXPECT_EQ(newest_first,
            (std::vector<std::string>{"#include <stdio.h>\n", "#ifdef X\n", "/* w */\n", "#include <stdio.h>\n"}));
}

}  // namespace
