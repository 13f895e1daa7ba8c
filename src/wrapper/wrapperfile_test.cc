/*
 * Checks how ReadWrapperFile turns a wrapper text file into stored lines. Empty lines and lines
 * whose first character is '!' are dropped, and the rest are kept whole: CR LF becomes LF, a byte
 * order mark at the very start is dropped, a trailing run of Ctrl-Z ends the file, and UTF-16 text
 * is refused. The fixture writes each case's bytes to wrap.txt in a scratch directory of its own,
 * reads the file, and keeps the WrapperText in wrapper_ for later checks. UnixNameLine is the
 * slot, counted among kept lines, of the last line with an exact $UNIXNAME reference, or -1 if
 * there is none. Failures are checked for their message and for the file they concern, and the
 * last test checks where ExpandedFor and ClockFieldsFor place the date and time fields.
 */
#include "wrapper/wrapperfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/failure.h"
#include "common/report.h"
#include "support/onlyon.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Why the read failed, if it did, and how many lines it stored.
struct Outcome {
  std::optional<Failure> failure;
  // Stays -1 when the read fails; otherwise it is the number of stored lines, so 0 means the file
  // held nothing but skipped lines.
  int result = -1;
};

// Each test gets a program of its own in an empty directory of its own.
class ReadWrapperFileTest : public testing::Test {
 protected:
  // Reads `path` as the wrapper text file of the run.
  Outcome ReadPath(const std::string& path) {
    std::string wrapperfile = path;
    Result<WrapperText> read = ReadWrapperFile(wrapperfile, program_);
    // On failure wrapper_ is left as the last successful read in the same test left it.
    if (!read) return {read.TakeFailure(), -1};
    wrapper_ = std::move(*read);
    return {std::nullopt, static_cast<int>(wrapper_.lines.size())};
  }

  // Writes `bytes` as a wrapper text file and reads it.
  Outcome Read(const std::string& bytes) {
    // Each call writes the same path, so each case in a loop replaces the file of the case before.
    std::string path = (dir_ / "wrap.txt").string();
    testsupport::WriteFile(path, bytes);
    return ReadPath(path);
  }

  // Declared first because dir_ and program_ are initialized from it, and members initialize in
  // declaration order.
  testsupport::ScratchDirectory scratch_{"wrapper"};
  const fs::path dir_ = scratch_.path();
  // Its dir ends in '/', and a bare name such as WRAP.DAT is looked for there.
  const host::PathParts program_{"", dir_.string() + "/", "", ""};
  WrapperText wrapper_;
};

TEST_F(ReadWrapperFileTest, SevenLineExample) {
  Outcome outcome = Read(
      "! a comment line\n"
      "#ifdef __MSDOS__\n"
      "#include <$MSDOSNAME>\n"
      "\n"
      "#else /* $UNIXNAME */\n"
      "#endif\n"
      "! $UNIXNAME in a comment line\n");
  EXPECT_FALSE(outcome.failure);
  // Seven lines, minus the two comment lines and the empty line, leave four.
  EXPECT_EQ(outcome.result, 4);
  EXPECT_EQ(wrapper_.lines,
            (Lines{"#ifdef __MSDOS__\n", "#include <$MSDOSNAME>\n", "#else /* $UNIXNAME */\n", "#endif\n"}));
  // Slot 2 counts only kept lines, and the $UNIXNAME in the last comment line is ignored.
  EXPECT_EQ(wrapper_.UnixNameLine, 2);
}

TEST_F(ReadWrapperFileTest, UnixNameLineIsTheSlotOfTheLastReference) {
  const struct {
    const char* what;
    std::string bytes;
    int unix_name_line;
  } cases[] = {
      {"first wrapper line", "#include <$UNIXNAME>\n#endif\n", 0},
      {"first wrapper line after skipped lines", "! c\n\n!c\n<$UNIXNAME>\n#endif\n", 0},
      {"two lines: the later counts", "a\n$UNIXNAME\n\nb\n! c\n$UNIXNAME\nd\n", 3},
      {"skipped lines after it do not count", "a\n$UNIXNAME\n!c\n\n!c\n", 1},
      {"only in a comment line", "! $UNIXNAME\na\nb\n", -1},
      {"none", "a\n$MSDOSNAME\n", -1},
      {"not a reference", "a\n$UNIXNAMES\n$unixname\n", -1},
      {"last line without newline", "a\nb\n$UNIXNAME", 2},
  };
  // In "two lines" the kept lines are a, $UNIXNAME, b, $UNIXNAME and d, so the later reference
  // sits in slot 3.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome outcome = Read(c.bytes);
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(wrapper_.UnixNameLine, c.unix_name_line);
  }
}

// Only an empty line, or a line whose first character is '!', is skipped, so a line of blanks is
// kept.
TEST_F(ReadWrapperFileTest, OnlyTheFirstCharacterMakesASkippedLine) {
  const struct {
    const char* what;
    std::string bytes;
    Lines stored;
  } cases[] = {
      {"blank then '!' is a wrapper line", " ! not a comment\n", {" ! not a comment\n"}},
      {"a line of blanks is a wrapper line", "\n   \n\t\n", {"   \n", "\t\n"}},
      {"leading blanks are kept", "  #include <$MSDOSNAME>\n", {"  #include <$MSDOSNAME>\n"}},
      {"'!' later in a line", "a ! b\n", {"a ! b\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome outcome = Read(c.bytes);
    EXPECT_EQ(outcome.result, static_cast<int>(c.stored.size()));
    EXPECT_EQ(wrapper_.lines, c.stored);
  }
}

TEST_F(ReadWrapperFileTest, TextStreamRulesApply) {
  // With its newline this line is 255 characters, and adding 46 more characters makes the
  // 300-character case.
  const std::string line254(254, 'w');
  const struct {
    const char* what;
    std::string bytes;
    Lines stored;
  } cases[] = {
      // Lines are read whole, whatever their length.
      {"254 characters and a newline", line254 + "\nb\n", {line254 + "\n", "b\n"}},
      {"300 characters", "!c\n" + line254 + std::string(46, 'x') + "\n", {line254 + std::string(46, 'x') + "\n"}},
      {"long comment is skipped whole", "!" + std::string(253, '!') + "tail\nb\n", {"b\n"}},
      {"long last line without newline", "a\n" + line254 + "b", {"a\n", line254 + "b"}},
      {"last line without newline", "a\nb", {"a\n", "b"}},
      {"CR LF line ends", "a\r\n\r\n! c\r\nb\r\n", {"a\n", "b\n"}},
      {"Ctrl-Z mid-file is data", "a\n\x1a" "b\r\n", {"a\n", "\x1a" "b\n"}},
      {"trailing Ctrl-Z run ends the file", "a\r\n\x1a\x1a", {"a\n"}},
      // Notepad begins a UTF-8 file with a byte order mark: no part of the text.
      {"byte order mark dropped", "\xEF\xBB\xBF#if 1\r\nb\r\n", {"#if 1\n", "b\n"}},
      {"byte order mark before a comment", "\xEF\xBB\xBF! c\r\nb\r\n", {"b\n"}},
      {"byte order mark alone", "\xEF\xBB\xBF", {}},
      {"mark on a later line kept", "a\n\xEF\xBB\xBF" "b\n", {"a\n", "\xEF\xBB\xBF" "b\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome outcome = Read(c.bytes);
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(outcome.result, static_cast<int>(c.stored.size()));
    EXPECT_EQ(wrapper_.lines, c.stored);
  }
}

TEST_F(ReadWrapperFileTest, ManyLinesAreAllKept) {
  std::string bytes;
  Lines stored;
  for (int k = 0; k < 30; ++k) {
    std::string line = "line " + std::to_string(k) + "\n";
    bytes += line;
    stored.push_back(line);
  }
  bytes += "$UNIXNAME\n";
  stored.push_back("$UNIXNAME\n");
  Outcome outcome = Read(bytes);
  // Thirty numbered lines plus the $UNIXNAME line make 31, and that last line is slot 30.
  EXPECT_EQ(outcome.result, 31);
  EXPECT_EQ(wrapper_.lines, stored);
  EXPECT_EQ(wrapper_.UnixNameLine, 30);
}

TEST_F(ReadWrapperFileTest, NoWrapperLinesGivesZero) {
  // An empty file and a file of only skipped lines both store nothing and report no $UNIXNAME.
  for (const std::string bytes : {"", "! only\n\n! comments\n"}) {
    SCOPED_TRACE(bytes);
    Outcome outcome = Read(bytes);
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_TRUE(wrapper_.lines.empty());
    EXPECT_EQ(wrapper_.UnixNameLine, -1);
  }
}

// The Read call passes the length 16 because the bytes hold NULs, which would otherwise cut the
// string after two bytes.
TEST_F(ReadWrapperFileTest, Utf16WrapperIsRefusedSayingHowToSaveIt) {
  // Notepad's "Unicode big endian": "#if 1" and CR LF.
  Outcome outcome = Read(std::string("\xFE\xFF\0#\0i\0f\0 \0" "1\0\r\0\n", 16));
  ASSERT_TRUE(outcome.failure);
  std::string path = (dir_ / "wrap.txt").string();
  // The message spells the path in upper case, while concerns keeps the path as written.
  EXPECT_EQ(outcome.failure->message, "Wrapper text file " + UpperCase(path) +
                                          " is UTF-16 text: save it as UTF-8 or ANSI (in Notepad: File, Save As, "
                                          "Encoding)\n");
  EXPECT_EQ(outcome.failure->concerns, path);
}

TEST_F(ReadWrapperFileTest, FailuresNameTheFile) {
  SKIP_UNLESS_LINUX("a read error is made by reading /proc/self/mem");
  fs::create_symlink("/proc/self/mem", dir_ / "mem.txt");  // reading it fails with an I/O error
  fs::create_directory(dir_ / "folder.txt");
  // A name with no extension gets ".TXT" added, and a bare name is taken in the program's
  // directory. A path that cannot be opened gives "open", while a failing read gives "read".
  const struct {
    std::string given;
    std::string message;
    std::string concerns;
  } cases[] = {
      {(dir_ / "mem.txt").string(), "Cannot read wrapper text file " + UpperCase((dir_ / "mem.txt").string()) + ".",
       (dir_ / "mem.txt").string()},
      {(dir_ / "mem").string(), "Cannot read wrapper text file " + UpperCase((dir_ / "mem").string()) + ".TXT.",
       (dir_ / "mem").string() + ".TXT"},
      {(dir_ / "missing").string(), "Cannot open wrapper text file " + UpperCase((dir_ / "missing").string()) + ".TXT.",
       (dir_ / "missing").string() + ".TXT"},
      {(dir_ / "folder.txt").string(), "Cannot open wrapper text file " + UpperCase((dir_ / "folder.txt").string()) + ".",
       (dir_ / "folder.txt").string()},
      {"WRAP.DAT", "Cannot open wrapper text file " + UpperCase(program_.dir) + "WRAP.DAT.", program_.dir + "WRAP.DAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    Outcome outcome = ReadPath(c.given);
    ASSERT_TRUE(outcome.failure);
    // Each expected message is stored without the trailing newline that the failure carries.
    EXPECT_EQ(outcome.failure->message, c.message + "\n");
    EXPECT_EQ(outcome.failure->concerns, c.concerns);
  }
}

}  // namespace

namespace {

// The date and time as the lines for an entry hold them: moved by the names
// filled in before them, whatever their lengths; a '$' that began no
// reference marks no field.
TEST_F(ReadWrapperFileTest, KnowsWhereTheDateAndTimeStandForAnEntry) {
  // Three lines: fields that come after filled-in names, fields that come after "$$DATE ", and a
  // line with no field.
  ASSERT_EQ(Read("$UNIXNAME $DATE $MSDOSNAME$TIME\n"
                 "$$DATE $TIME$DATE\n"
                 "no clock $MSDOSNAME\n")
                .result,
            3);
  // The two entries have names of different lengths, so the field offsets must move with the names
  // filled in.
  for (const Convert& entry : {Convert{"unistd.h", "io.h"}, Convert{"a.h", "some/longer/name.h"}}) {
    const std::vector<std::string>& lines = wrapper_.ExpandedFor(entry);
    const std::vector<std::vector<TextSpan>>& fields = wrapper_.ClockFieldsFor(entry);
    ASSERT_EQ(fields.size(), 3u);
    // Each field holds the text filled in, and nothing else does.
    std::vector<std::vector<std::string>> texts;
    for (std::size_t slot = 0; slot < lines.size(); ++slot) {
      std::vector<std::string>& line_texts = texts.emplace_back();
      // Cutting each span out of its expanded line shows that the span covers exactly the date or
      // time text.
      for (const TextSpan& field : fields[slot]) line_texts.push_back(lines[slot].substr(field.offset, field.length));
    }
    const std::string& date = wrapper_.currentdate;
    const std::string& time = wrapper_.currenttime;
    EXPECT_EQ(texts, (std::vector<std::vector<std::string>>{{date, time}, {time, date}, {}})) << entry.DOSName;
    // For unistd.h, eight characters plus the space put the date at offset 9.
    EXPECT_EQ(fields[0][0].offset, entry.UnixName.size() + 1) << entry.DOSName;
    // Seven is the length of "$$DATE ", which is the same for both entries.
    EXPECT_EQ(fields[1][0].offset, 7u) << entry.DOSName;
  }
}

}  // namespace
