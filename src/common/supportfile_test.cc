#include "common/supportfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/failure.h"
#include "common/report.h"
#include "common/whitespace.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScratchDirectory;
using testsupport::WriteFile;

TEST(SkipWhiteSpace, PassesBlanksAndTabsOnly) {
  const struct {
    std::string line;
    std::size_t from;
    std::size_t expected;
  } cases[] = {
      {"abc", 0, 0},          // nothing to skip
      {" \t \tx", 0, 4},      // blanks and tabs alike
      {"a  \t b", 1, 5},      // from the middle
      {"   ", 0, 3},          // stops at the end of the text
      {"  \n", 0, 2},         // a newline is not skipped
      {" \v\f\r", 0, 1},      // nor other white space
      {"x  ", 3, 3},          // starting at the end
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SkipWhiteSpace(c.line, c.from), c.expected) << '"' << c.line << "\" from " << c.from;
  }
}

// The lookup, run from inside the test's directory; the program's own
// directory is a folder "prog" in it.
class OpenSupportFileTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir_ / "prog");
    fs::create_directory(dir_ / "sub");
    program_ = {"", (dir_ / "prog").string() + "/", "", ""};
  }

  const host::PathParts& Program() const { return program_; }

  // Opens `name` and reads its first line; the name is left as the lookup
  // left it. The failure, where it does not open.
  std::optional<Failure> Open(std::string& name, std::string* first_line) {
    first_line->clear();
    Result<std::unique_ptr<host::TextStream>> stream = OpenSupportFile(name, {"Cannot open thing %s", "Thing %s is UTF-16"}, Program());
    if (!stream) return stream.TakeFailure();
    (*stream)->GetLine(*first_line);
    return std::nullopt;
  }

  ScratchDirectory scratch_{"supportfile", ScratchDirectory::kEnter};
  const fs::path dir_ = scratch_.path();
  host::PathParts program_;
};

TEST_F(OpenSupportFileTest, FindsTheFileAndRewritesTheName) {
  WriteFile(dir_ / "here.txt", "here\n");
  WriteFile(dir_ / "here.dat", "here with extension\n");
  WriteFile(dir_ / "dot.", "name ending in a dot\n");
  WriteFile(dir_ / "dot.TXT", "wrong file\n");
  WriteFile(dir_ / "prog" / "BESIDE.TXT", "beside the program\n");
  WriteFile(dir_ / "prog" / "here.txt", "not this one\n");
  WriteFile(dir_ / "sub" / "inner.txt", "in a folder\n");
  WriteFile(dir_ / "sub" / "here", "no extension\n");
  const struct {
    std::string given;
    std::string name_after;
    std::string first_line;
  } cases[] = {
      {"HERE", "HERE.TXT", "here\n"},                     // ".TXT" added; found without regard to case
      {"here.dat", "here.dat", "here with extension\n"},  // an extension is kept
      {"dot.", "dot.", "name ending in a dot\n"},         // a name ending in a dot gets nothing
      {"sub/inner", "sub/inner.TXT", "in a folder\n"},
      {"sub\\INNER", "sub\\INNER.TXT", "in a folder\n"},
      {"beside", program_.dir + "beside.TXT", "beside the program\n"},  // missing here: beside the program
      {"beside.txt", program_.dir + "beside.txt", "beside the program\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    std::string name = c.given;
    std::string first_line;
    std::optional<Failure> failure = Open(name, &first_line);
    EXPECT_FALSE(failure);
    EXPECT_EQ(name, c.name_after);
    EXPECT_EQ(first_line, c.first_line);
  }
}

TEST_F(OpenSupportFileTest, FailureNamesTheNameLastTried) {
  WriteFile(dir_ / "prog" / "ELSEWHERE.TXT", "beside the program\n");
  fs::create_directory(dir_ / "folder.txt");
  const struct {
    std::string given;
    std::string name_after;
  } cases[] = {
      {"missing", program_.dir + "missing.TXT"},        // tried beside the program last
      {"missing.dat", program_.dir + "missing.dat"},
      {"sub/elsewhere", "sub/elsewhere.TXT"},      // a directory given: no second place
      {"./elsewhere", "./elsewhere.TXT"},
      {"sub/missing.", "sub/missing."},
      {"C:elsewhere", "C:elsewhere.TXT"},          // a drive given: no second place
      {"folder.txt", program_.dir + "folder.txt"},      // a directory is not a file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    std::string name = c.given;
    std::string first_line;
    std::optional<Failure> failure = Open(name, &first_line);
    EXPECT_EQ(name, c.name_after);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, "Cannot open thing " + UpperCase(c.name_after));
    EXPECT_EQ(failure->concerns, c.name_after);
  }
}

// Notepad's "Unicode" is UTF-16 with a byte order mark: two bytes a
// character, which the lines of a support file cannot be read from. Only a
// file that begins with the mark of either byte order is refused, wherever
// the lookup found it; every other beginning opens as before.
TEST_F(OpenSupportFileTest, RefusesUtf16SavedFiles) {
  using namespace std::string_literals;
  const struct {
    std::string bytes;
    bool refused;
  } cases[] = {
      {"\xFF\xFEu\0n\0i\0s\0t\0d\0.\0h\0 \0:\0 \0i\0o\0.\0h\0\r\0\n\0"s, true},  // little-endian
      {"\xFE\xFF\0u\0n\0i\0s\0t\0d\0.\0h\0 \0:\0 \0i\0o\0.\0h\0\r\0\n"s, true},  // big-endian
      {"\xFF\xFE", true},                     // the mark alone
      {"\xFE\xFF", true},
      {"\xEF\xBB\xBF" "a.h : b.h\r\n", false},  // UTF-8's mark
      {"\xFF", false},                         // half a mark
      {"\xFF" "a.h : b.h\n", false},           // a byte of a code page, then text
      {"\xFE\xFE", false},
      {"a.h : b.h\n\xFF\xFE", false},         // the pair only counts at the start
      {"", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    for (bool beside : {false, true}) {
      std::string file = "t" + std::to_string(n++) + ".txt";
      WriteFile((beside ? dir_ / "prog" : dir_) / file, c.bytes);
      SCOPED_TRACE(file + (beside ? " beside the program" : " here"));
      std::string name = file;
      std::string first_line;
      std::optional<Failure> failure = Open(name, &first_line);
      std::string expected_name = beside ? program_.dir + file : file;
      EXPECT_EQ(name, expected_name);
      EXPECT_EQ(failure.has_value(), c.refused);
      if (failure) {
        EXPECT_EQ(failure->message, "Thing " + UpperCase(expected_name) + " is UTF-16");
        EXPECT_EQ(failure->concerns, expected_name);
      }
    }
  }
}

}  // namespace
