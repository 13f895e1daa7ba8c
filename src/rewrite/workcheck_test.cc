#include "rewrite/workcheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A piece the pass writes, and where its date and time stand.
struct Piece {
  std::string text;
  std::vector<TextSpan> clock;
};

// The output of a pass over "#include <unistd.h>\nint x;\n" with a wrapper
// of one line, "/* $DATE $TIME */", at 12/13/2026 1:45pm.
std::vector<Piece> Output() {
  return {Piece{"/* 12/13/2026  1:45pm. */\n", {{3, 10}, {14, 8}}}, Piece{"int x;\n", {}}};
}

// Reads of `file` of at most `read_size` bytes, as a file system may hand
// them.
WorkFileCheck::ReadBytes Reads(const std::string& file, std::size_t read_size) {
  return [file, read_size](char* buffer, std::size_t size, long long offset) {
    std::size_t at = std::min(file.size(), static_cast<std::size_t>(offset));
    std::size_t n = std::min({size, read_size, file.size() - at});
    std::memcpy(buffer, file.data() + at, n);
    return static_cast<long>(n);
  };
}

struct PrefixCase {
  const char* name;
  std::string file;  // the work file found, as it lies on disk
  bool beginning;
};

void PrintTo(const PrefixCase& c, std::ostream* os) { *os << c.name; }

class WorkFileCheckTest : public testing::TestWithParam<PrefixCase> {};

// Fed in the reads' sizes given, down to a byte at a time, as a file system
// may hand them.
TEST_P(WorkFileCheckTest, TakesOnlyABeginningOfTheOutputTheClockAside) {
  for (std::size_t read_size : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
    WorkFileCheck check(Reads(GetParam().file, read_size));
    for (const Piece& piece : Output()) check.Compare(piece.text, piece.clock);
    EXPECT_EQ(check.HoldsBeginning(), GetParam().beginning) << "reads of " << read_size;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, WorkFileCheckTest,
    testing::Values(
        PrefixCase{"whole", "/* 12/13/2026  1:45pm. */\r\nint x;\r\n", true},
        PrefixCase{"empty", "", true},
        PrefixCase{"whole_other_date_and_time", "/* 01/02/2025 12:07am. */\r\nint x;\r\n", true},
        PrefixCase{"cut_in_the_date", "/* 01/0", true},
        PrefixCase{"cut_in_the_time", "/* 12/13/2026 11:3", true},
        PrefixCase{"cut_between_return_and_newline", "/* 12/13/2026  9:59am. */\r", true},
        PrefixCase{"cut_in_a_line", "/* 12/13/2026  1:45pm. */\r\nint", true},
        PrefixCase{"newline_without_return", "/* 12/13/2026  1:45pm. */\nint x;\r\n", false},
        PrefixCase{"other_text_outside_the_clock", "/* 12/13/2026  1:45pm. */\r\nint y;\r\n", false},
        PrefixCase{"other_text_beside_the_clock", "/* 12/13/2026  1:45pm.  */\r\n", false},
        PrefixCase{"a_letter_for_a_digit", "/* 12/1x/2026  1:45pm. */\r\n", false},
        PrefixCase{"a_blank_within_the_date", "/* 12/ 3/2026  1:45pm. */\r\n", false},
        PrefixCase{"other_separator_in_the_time", "/* 12/13/2026  1.45pm. */\r\n", false},
        PrefixCase{"not_am_or_pm", "/* 12/13/2026  1:45xm. */\r\n", false},
        PrefixCase{"longer_than_the_output", "/* 12/13/2026  1:45pm. */\r\nint x;\r\n\x1a", false},
        PrefixCase{"other_text_first", "x", false}));

// The pass takes back output it compared (the lines above an earlier wrap
// it replaces) and writes other text in its place: the file is judged by
// the text as it ends up, whatever the first text held and wherever the
// reads fell.
struct TakeBackCase {
  const char* name;
  std::string file;
  bool beginning;
};

void PrintTo(const TakeBackCase& c, std::ostream* os) { *os << c.name; }

class WorkFileTakeBackTest : public testing::TestWithParam<TakeBackCase> {};

TEST_P(WorkFileTakeBackTest, JudgesTheTextAsItEndsUp) {
  for (std::size_t read_size : {std::size_t{1}, std::size_t{5}, std::size_t{4096}}) {
    WorkFileCheck check(Reads(GetParam().file, read_size));
    check.Compare("top\n");
    check.Compare("old 1\nold 2\n");  // 14 bytes as written
    check.TakeBack(14);
    check.Compare("new\n");
    check.Compare("end\n");
    EXPECT_EQ(check.HoldsBeginning(), GetParam().beginning) << "reads of " << read_size;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, WorkFileTakeBackTest,
    testing::Values(TakeBackCase{"the_text_as_it_ends_up", "top\r\nnew\r\nend\r\n", true},
                    TakeBackCase{"cut_in_the_new_text", "top\r\nne", true},
                    TakeBackCase{"cut_right_where_it_was_taken_back", "top\r\n", true},
                    TakeBackCase{"the_text_taken_back", "top\r\nold 1\r\nold 2\r\n", false},
                    TakeBackCase{"the_text_taken_back_cut_short", "top\r\nold", false},
                    TakeBackCase{"the_text_taken_back_then_the_new", "top\r\nold 1\r\nold 2\r\nnew\r\nend\r\n", false},
                    TakeBackCase{"a_difference_before_what_was_taken_back", "tip\r\nnew\r\nend\r\n", false},
                    TakeBackCase{"longer_than_the_text", "top\r\nnew\r\nend\r\nmore", false}));

// A read error leaves nothing known of the file.
TEST(WorkFileCheck, AReadErrorIsNoBeginning) {
  WorkFileCheck check([](char*, std::size_t, long long) { return -1L; });
  check.Compare("int x;\n");
  EXPECT_FALSE(check.HoldsBeginning());
}

}  // namespace
