#include "convtable/convtable.h"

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
using testsupport::ScratchDirectory;
using testsupport::WriteFile;

// Each test gets a program of its own and an empty directory of its own.
class SupportFileTest : public testing::Test {
 protected:
  explicit SupportFileTest(ScratchDirectory::Mode mode = ScratchDirectory::kStayOutside)
      : scratch_("convtable", mode) {}

  // Writes `bytes` as a file in the test's directory and returns its path.
  std::string Table(const std::string& name, const std::string& bytes) {
    WriteFile(dir_ / name, bytes);
    return (dir_ / name).string();
  }

  // The program's own folder, where a bare support file name is looked for.
  const host::PathParts& Program() const { return program_; }

  // Reads `path` as the conversion differences file of the run: the failure
  // it returns, if any.
  std::optional<Failure> Read(const std::string& path, int* count = nullptr) {
    conversionfile_ = path;
    return ReadTable(count);
  }

  // Reads the file named by conversionfile_, which is left as the lookup
  // left it.
  std::optional<Failure> ReadTable(int* count = nullptr) {
    Result<ConversionTable> table = ReadConversionFile(conversionfile_, Program());
    if (!table) return table.TakeFailure();
    table_ = std::move(*table);
    if (count != nullptr) *count = static_cast<int>(table_.size());
    return std::nullopt;
  }

  // The failure an invalid line of conversionfile_ gives.
  void ExpectInvalid(const std::optional<Failure>& failure, int line_number) {
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message,
              "Line " + std::to_string(line_number) + " invalid in file " + UpperCase(conversionfile_) + "\n");
    EXPECT_EQ(failure->concerns, conversionfile_);
  }

  ScratchDirectory scratch_;
  const fs::path dir_ = scratch_.path();
  host::PathParts program_;
  std::string conversionfile_ = "XLATEHDR";
  ConversionTable table_;
};

using ProcessChangesLineTest = SupportFileTest;

TEST_F(ProcessChangesLineTest, ValidLinesFillTheEntry) {
  const struct {
    std::string line;
    std::string unix_name;
    std::string dos_name;
  } cases[] = {
      {"unistd.h : io.h\n", "unistd.h", "io.h"},
      {" \t sys/types.h\t \t:\t io.h \t\n", "sys/types.h", "io.h"},  // blanks and tabs anywhere allowed
      {"unistd.h :io.h\n", "unistd.h", "io.h"},                       // colon touching the DOSName
      {"unistd.h\t:io.h\n", "unistd.h", "io.h"},
      {"unistd.h: : io.h\n", "unistd.h:", "io.h"},  // a colon touching the UnixName belongs to it
      {"a:b : c:d\n", "a:b", "c:d"},
      {"sys/file.h :\n", "sys/file.h", ""},         // no DOSName
      {"sys/file.h : \t \n", "sys/file.h", ""},
      {"sys/file.h :", "sys/file.h", ""},           // ... on a last line without newline
      {"unistd.h : io.h", "unistd.h", "io.h"},      // last line without newline
      {"unistd.h : io.h  \t", "unistd.h", "io.h"},
      {"unistd.h : io.h ;", "unistd.h", "io.h"},    // one stray character on the last line
      {"unistd.h : io.h;", "unistd.h", "io.h;"},    // a stray character touching the name is part of it
      {"unistd.h : io.h\t\t;", "unistd.h", "io.h"},
      {"  !x : y\n", "!x", "y"},                    // an indented comment shaped like an entry
      {"UnIsTd.H : IO.h\n", "UnIsTd.H", "IO.h"},    // case kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Result<Convert> entry = ProcessChangesLine(c.line, 1, conversionfile_);
    ASSERT_TRUE(entry) << entry.failure().message;
    EXPECT_EQ(entry->UnixName, c.unix_name);
    EXPECT_EQ(entry->DOSName, c.dos_name);
  }
}

TEST_F(ProcessChangesLineTest, InvalidLinesFailNamingLineAndFile) {
  const std::string lines[] = {
      "unistd.h:io.h\n",          // no blank on either side of the colon: one word
      "unistd.h: io.h\n",         // colon touching the UnixName, then no separator
      "unistd.h io.h\n",          // no colon
      "unistd.h = io.h\n",        // another separator
      "unistd.h : io.h extra\n",  // a second word after the DOSName
      "unistd.h : io.h ;\n",      // a stray character before the newline is one too many
      "unistd.h : io.h ;;",       // two stray characters on the last line
      "unistd.h : io.h a b",
      "unistd.h\n",               // ends after the UnixName
      "unistd.h",                 // ... on a last line without newline
      "unistd.h   \t",
      "   \n",                    // a line of blanks
      " \t",
      " ! indented comment\n",    // a comment that does not begin in the first column
      "\t!unistd.h\n",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    Result<Convert> entry = ProcessChangesLine(line, 12, "tables/Xlate.txt");
    ASSERT_FALSE(entry);
    EXPECT_EQ(entry.failure().message, "Line 12 invalid in file TABLES/XLATE.TXT\n");
    EXPECT_EQ(entry.failure().concerns, "tables/Xlate.txt");
  }
}

TEST_F(ProcessChangesLineTest, EachLineGivesItsOwnEntry) {
  Result<Convert> first = ProcessChangesLine("a.h : b.h\n", 1, "t.txt");
  Result<Convert> second = ProcessChangesLine("c.h : d.h\n", 2, "t.txt");
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(first->UnixName, "a.h");
  EXPECT_EQ(first->DOSName, "b.h");
  EXPECT_EQ(second->UnixName, "c.h");
  EXPECT_EQ(second->DOSName, "d.h");
}

using ReadConversionFileTest = SupportFileTest;

TEST_F(ReadConversionFileTest, KeepsEntriesInFileOrderWithDuplicates) {
  int count = -1;
  std::optional<Failure> failure = Read(Table("t.txt",
                                             "! UNIX : DOS\n"
                                             "unistd.h : io.h\n"
                                             "\n"
                                             "sys/types.h : types.h\n"
                                             "unistd.h : dos.h\n"
                                             "! the end\n"),
                                       &count);
  EXPECT_FALSE(failure);
  ASSERT_EQ(count, 3);
  ASSERT_GE(table_.size(), 3u);
  EXPECT_EQ(table_[0].UnixName, "unistd.h");
  EXPECT_EQ(table_[0].DOSName, "io.h");
  EXPECT_EQ(table_[1].UnixName, "sys/types.h");
  EXPECT_EQ(table_[1].DOSName, "types.h");
  EXPECT_EQ(table_[2].UnixName, "unistd.h");
  EXPECT_EQ(table_[2].DOSName, "dos.h");
}

TEST_F(ReadConversionFileTest, TextStreamRulesApply) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<Convert> entries;
  } cases[] = {
      {"CR LF line ends", "! c\r\nunistd.h : io.h\r\n\r\nsys/stat.h :\r\n", {{"unistd.h", "io.h"}, {"sys/stat.h", ""}}},
      {"trailing Ctrl-Z run ends the file", "unistd.h : io.h\r\n\x1a\x1a", {{"unistd.h", "io.h"}}},
      {"last line without newline", "a.h : b.h\nc.h : d.h ;", {{"a.h", "b.h"}, {"c.h", "d.h"}}},
      {"empty file", "", {}},
      {"comments and empty lines only", "! one\n\n!two\n\n", {}},
      // Notepad begins a UTF-8 file with a byte order mark: no part of the text.
      {"byte order mark before an entry", "\xEF\xBB\xBFunistd.h : io.h\r\n", {{"unistd.h", "io.h"}}},
      {"byte order mark before a comment", "\xEF\xBB\xBF! c\r\na.h : b.h\r\n", {{"a.h", "b.h"}}},
      {"byte order mark before an empty line", "\xEF\xBB\xBF\r\na.h : b.h\r\n", {{"a.h", "b.h"}}},
      {"byte order mark alone", "\xEF\xBB\xBF", {}},
      // Only at the start of the file is it one.
      {"mark on a later line", "a.h : b.h\n\xEF\xBB\xBF\xEF\xBB\xBF" "c.h : d.h\n",
       {{"a.h", "b.h"}, {"\xEF\xBB\xBF\xEF\xBB\xBF" "c.h", "d.h"}}},
      {"second mark at the start", "\xEF\xBB\xBF\xEF\xBB\xBF" "a.h : b.h\n", {{"\xEF\xBB\xBF" "a.h", "b.h"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int count = -1;
    std::optional<Failure> failure = Read(Table("t.txt", c.bytes), &count);
    EXPECT_FALSE(failure);
    ASSERT_EQ(count, static_cast<int>(c.entries.size()));
    for (std::size_t k = 0; k < c.entries.size(); ++k) {
      EXPECT_EQ(table_[k].UnixName, c.entries[k].UnixName);
      EXPECT_EQ(table_[k].DOSName, c.entries[k].DOSName);
    }
  }
}

TEST_F(ReadConversionFileTest, LongNamesAreKeptWhole) {
  std::string unix_name = "sys/" + std::string(146, 'u') + ".h";  // 152 characters
  std::string dos_name = std::string(94, 'd') + ".h";              // 96 characters
  int count = -1;
  std::optional<Failure> failure = Read(Table("t.txt", unix_name + " : " + dos_name + "\n"), &count);
  EXPECT_FALSE(failure);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(table_[0].UnixName, unix_name);
  EXPECT_EQ(table_[0].DOSName, dos_name);
}

TEST_F(ReadConversionFileTest, InvalidLineIsNumberedCountingEveryLineRead) {
  const struct {
    const char* what;
    std::string bytes;
    int line_number;
  } cases[] = {
      {"comment and empty lines count", "! one\n\n! two\nunistd.h io.h\n", 4},
      {"entry lines count", "a.h : b.h\nc.h : d.h\nbad\n", 3},
      {"the first bad line ends the run", "a.h : b.h\nbad one\nbad two\n", 2},
      // A comment of any length is one line: the entry after it is line 3.
      {"long comment is one line", "a.h : b.h\n!" + std::string(299, 'x') + "\nbad\n", 3},
      {"indented comment", "a.h : b.h\n  ! a comment\n", 2},
      {"line of blanks", "\n   \n", 2},
      {"CR LF file", "! c\r\nbad\r\n", 2},
      {"a byte order mark is on line 1", "\xEF\xBB\xBF\r\nbad\r\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectInvalid(Read(Table("t.txt", c.bytes)), c.line_number);
  }
}

TEST_F(ReadConversionFileTest, LongLinesAreReadWhole) {
  // A comment is skipped whole, whatever its length, even where the text
  // after the first 254 characters has the shape of an entry; and an entry
  // line longer than 254 characters is one entry.
  const std::string unix_name = std::string(200, 'u') + ".h";
  const std::string dos_name = std::string(200, 'd') + ".h";
  for (const std::string& comment : {"!" + std::string(253, '-') + "a.h : b.h\n",
                                     "!" + std::string(300, '-') + "\n", "!" + std::string(100000, '!') + "\n"}) {
    SCOPED_TRACE(comment.size());
    int count = -1;
    std::optional<Failure> failure = Read(Table("t.txt", comment + unix_name + " : " + dos_name + "\n" + comment), &count);
    EXPECT_FALSE(failure);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(table_[0].UnixName, unix_name);
    EXPECT_EQ(table_[0].DOSName, dos_name);
  }
}

TEST_F(ReadConversionFileTest, ReadErrorFails) {
  SKIP_UNLESS_LINUX("a read error is made by reading /proc/self/mem");
  // Reading a process's memory at offset 0 fails with an I/O error.
  fs::create_symlink("/proc/self/mem", dir_ / "mem.txt");
  std::optional<Failure> failure = Read((dir_ / "mem.txt").string());
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->message,
            "Cannot read conversion differences file " + UpperCase((dir_ / "mem.txt").string()) + "\n");
  EXPECT_EQ(failure->concerns, (dir_ / "mem.txt").string());
}

// The table looked up, run from inside the test's directory; the program's own
// directory is a folder "prog" in it.
class TableLookupTest : public SupportFileTest {
 protected:
  TableLookupTest() : SupportFileTest(ScratchDirectory::kEnter) {}

  void SetUp() override {
    SupportFileTest::SetUp();
    fs::create_directory(dir_ / "prog");
    fs::create_directory(dir_ / "sub");
    program_ = {"", (dir_ / "prog").string() + "/", "", ""};
  }
};

TEST_F(TableLookupTest, TableFoundBesideTheProgramIsNamedByItsFullPath) {
  // A later message names the file as it was found.
  WriteFile(dir_ / "prog" / "XLATEHDR.TXT", "! table\nbad line\n");
  std::optional<Failure> failure = ReadTable();
  EXPECT_EQ(conversionfile_, program_.dir + "XLATEHDR.TXT");
  ExpectInvalid(failure, 2);
}

TEST_F(TableLookupTest, MissingTableMessageEndsItsLine) {
  std::optional<Failure> failure = ReadTable();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->message, "Cannot open conversion differences file " + UpperCase(program_.dir) + "XLATEHDR.TXT\n");
  EXPECT_EQ(failure->concerns, program_.dir + "XLATEHDR.TXT");
}

TEST_F(TableLookupTest, Utf16TableIsRefusedSayingHowToSaveIt) {
  // Notepad's "Unicode", little-endian: "a.h : b.h" and CR LF.
  WriteFile(dir_ / "prog" / "XLATEHDR.TXT", std::string("\xFF\xFE" "a\0.\0h\0 \0:\0 \0b\0.\0h\0\r\0\n\0", 24));
  std::optional<Failure> failure = ReadTable();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->message, "Conversion differences file " + UpperCase(program_.dir) +
                                  "XLATEHDR.TXT is UTF-16 text: save it as UTF-8 or ANSI (in Notepad: File, Save As, "
                                  "Encoding)\n");
  EXPECT_EQ(failure->concerns, program_.dir + "XLATEHDR.TXT");
}

}  // namespace

namespace {

// The look-up by name answers as a walk over the entries in their order
// would: the first entry of a name, under -i the first whose name
// upper-cased is the same; a name under -i comes upper-cased.
TEST(ConversionTableFindTest, FirstEntryOfTheNameAsWrittenOrUpperCased) {
  ConversionTable table = {{"unistd.h", "io.h"},
                           {"Sys/Stat.h", "stat.h"},
                           {"unistd.h", "never.h"},
                           {"SYS/STAT.H", "other.h"},
                           {"a.h", "a1.h"}};
  const struct {
    const char* name;
    bool folded;
    const char* dos;  // nullptr: no entry
  } cases[] = {
      {"unistd.h", false, "io.h"},      {"UNISTD.H", false, nullptr},   {"UNISTD.H", true, "io.h"},
      {"unistd.h", true, nullptr},      {"Sys/Stat.h", false, "stat.h"}, {"SYS/STAT.H", false, "other.h"},
      {"SYS/STAT.H", true, "stat.h"},   {"sys/stat.h", false, nullptr},  {"A.H", true, "a1.h"},
      {"stdio.h", false, nullptr},      {"", false, nullptr},            {"", true, nullptr},
      {"unistd.h ", false, nullptr},    {"unistd", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.folded ? " (folded)" : ""));
    const Convert* found = table.Find(c.name, c.folded);
    if (c.dos == nullptr) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->DOSName, c.dos);
      // The entry itself, not a copy.
      EXPECT_GE(found, &table[0]);
      EXPECT_LE(found, &table[table.size() - 1]);
    }
  }
}

// Many names, some written twice, some alike in their first and last eight
// bytes and their length (the index's hash takes no more of them): each
// found as the walk over the entries in their order finds it.
TEST(ConversionTableFindTest, ManyNamesFoundAsAWalkFindsThem) {
  ConversionTable table;
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) {
    std::string name = i % 10 == 9 ? names[static_cast<std::size_t>(i - 5)]
                                   : "include/" + std::to_string(1000 + i) + (i % 2 ? "/Common.h" : "/common.h");
    names.push_back(name);
    table.push_back({name, "dos" + std::to_string(i) + ".h"});
  }
  auto walk = [&table](const std::string& name, bool folded) -> const Convert* {
    for (const Convert& entry : table) {
      if ((folded ? UpperCase(entry.UnixName) : entry.UnixName) == name) return &entry;
    }
    return nullptr;
  };
  std::vector<std::string> asked = names;
  asked.push_back("include/9999/common.h");
  asked.push_back("include/1000/common.hh");
  asked.push_back("");
  for (const std::string& name : asked) {
    SCOPED_TRACE(name);
    EXPECT_EQ(table.Find(name, false), walk(name, false));
    EXPECT_EQ(table.Find(UpperCase(name), true), walk(UpperCase(name), true));
  }
  EXPECT_NE(table.Find("include/1001/Common.h", false), nullptr);
  EXPECT_EQ(table.Find("include/1001/common.h", false), nullptr);
}

TEST(ConversionTableFindTest, FollowsTheEntriesAsTheyChange) {
  ConversionTable table;
  EXPECT_EQ(table.Find("a.h", false), nullptr);
  table.push_back({"a.h", "one.h"});
  ASSERT_NE(table.Find("a.h", false), nullptr);
  EXPECT_EQ(table.Find("a.h", false)->DOSName, "one.h");
  table.clear();
  EXPECT_EQ(table.Find("a.h", false), nullptr);
  EXPECT_EQ(table.Find("A.H", true), nullptr);
  table.push_back({"b.h", "two.h"});
  table.push_back({"a.h", "three.h"});
  ASSERT_NE(table.Find("A.H", true), nullptr);
  EXPECT_EQ(table.Find("A.H", true)->DOSName, "three.h");
  // A copy answers from its own entries.
  ConversionTable copy = table;
  table.clear();
  ASSERT_NE(copy.Find("b.h", false), nullptr);
  EXPECT_EQ(copy.Find("b.h", false), &copy[0]);
}

}  // namespace
