/*
 * Tests CommentScanner on hand-written cases and on random texts. Each case is fed to Scan in
 * pieces and its final InComment is checked, then the same text is cut again at every position.
 * Openers and literals are planted at each offset of texts up to 70 bytes long to reach the block
 * searches. The ReadFrom and StateBytesOf path is compared with Scan for 16-byte blocks, and for
 * 32-byte blocks where they are built and supported.
 */
#include "rewrite/comments.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One case of the table: the text comes as pieces, so a state carried across a cut is tested as
// well as one carried across lines.
struct CommentCase {
  const char* what;
  std::vector<std::string> pieces;  // handed to Scan one after the other
  bool in_comment;                  // after the last piece
};

const CommentCase kCases[] = {
    {"nothing special", {"int a = b;\n"}, false},
    {"a block comment left open", {"/* a\n"}, true},
    {"a block comment closed on its line", {"/* a */\n"}, false},
    {"closed on a later line", {"/* a\n", "b\n", "c */ d\n"}, false},
    {"closed and opened again", {"/* a\n", "b */ x /* c\n"}, true},
    {"the opening star does not close", {"/*/\n"}, true},
    {"the empty comment", {"/**/\n"}, false},
    {"stars before the closing slash", {"/* a **/\n"}, false},
    {"comments do not nest", {"/* /* a */ b\n"}, false},
    {"a division is no comment", {"a = b / c * d;\n"}, false},
    {"a division, then a comment", {"a = b / c; /* d\n"}, true},
    {"in a string", {"s = \"/*\";\n"}, false},
    {"after a string", {"s = \"x\"; /* y\n"}, true},
    {"an escaped quote keeps the string open", {"s = \"a\\\"/*\";\n"}, false},
    {"an escaped backslash ends before the quote", {"s = \"\\\\\"; /* y\n"}, true},
    {"in a character literal", {"c = '/'; d = '*';\n"}, false},
    {"a quote in a character literal", {"c = '\"'; /* x\n"}, true},
    {"an apostrophe in a string", {"s = \"don't\"; /* x\n"}, true},
    {"a string left open ends with its line", {"s = \"abc\n", "/* x\n"}, true},
    {"a character literal left open ends with its line", {"don't\n", "/* x\n"}, true},
    {"in a line comment", {"a; // /* b\n"}, false},
    {"a line comment ends with its line", {"// x\n", "/* y\n"}, true},
    {"a line comment carried on by backslash-newline", {"// x \\\n"}, true},
    {"... and ended by the next newline", {"// x \\\n", "y\n"}, false},
    {"a backslash not at the line end", {"// x \\ y\n"}, false},
    {"two backslashes: the last still splices", {"// x \\\\\n"}, true},
    {"an opener split by backslash-newline", {"/\\\n", "* x\n"}, true},
    {"a closer split by backslash-newline", {"/* x *\\\n", "/\n"}, false},
    {"a slash then a backslash not before a newline", {"a /\\x* b\n"}, false},
    {"a string carried on by backslash-newline", {"s = \"a\\\n", "/*\";\n"}, false},
    {"an escaped backslash before the newline still splices", {"s = \"a\\\\\n", "\"; /* x\n"}, false},
    {"a slash at the end of a piece, a star at the start of the next", {"x /", "* y\n"}, true},
    {"a star at the end of a piece, a slash at the start of the next", {"/* x *", "/ y\n"}, false},
    {"a backslash at the end of a piece, its newline next", {"/\\", "\n", "* y\n"}, true},
    {"a backslash at the end of a piece in a line comment", {"// x \\", "\n", "y\n"}, false},
    {"a line comment cut in pieces, carried on", {"// x ", "\\", "\n"}, true},
    {"a division at the end of a piece", {"a = b /", " c;\n"}, false},
    {"a string cut in pieces", {"s = \"/", "*\"; /* x\n"}, true},
    {"a slash then a quote opens a string", {"a = b/\"/*\";\n"}, false},
    {"no line end at the end of the file", {"/* x"}, true},
};

TEST(CommentScannerTest, FollowsCommentsAsThePreprocessorReadsThem) {
  // Each case gets a fresh scanner, so no state leaks from one case into the next.
  for (const CommentCase& c : kCases) {
    CommentScanner scanner;
    for (const std::string& piece : c.pieces) scanner.Scan(piece);
    EXPECT_EQ(scanner.InComment(), c.in_comment) << c.what;
  }
}

// The same text cut at every place gives the same state as read whole:
// pieces of 254 characters end anywhere.
TEST(CommentScannerTest, PiecesCutAnywhereGiveTheSameState) {
  for (const CommentCase& c : kCases) {
    std::string whole;
    for (const std::string& piece : c.pieces) whole += piece;
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
      CommentScanner scanner;
      scanner.Scan(whole.substr(0, cut));
      scanner.Scan(whole.substr(cut));
      EXPECT_EQ(scanner.InComment(), c.in_comment) << c.what << ", cut at " << cut;
    }
  }
}

// Code is searched in blocks: an opener or a literal is found wherever it
// stands in a text of any length, and nothing is found where none stands.
TEST(CommentScannerTest, FindsWhatOpensACommentOrALiteralAtEveryPlace) {
  // Lengths 0 to 70 give texts under 8 bytes, texts of 8 to 15, and texts of several 16-byte
  // blocks, so FindFirstOf's byte loop, word loop and overlapping last block all run.
  for (std::size_t length = 0; length <= 70; ++length) {
    CommentScanner plain;
    plain.Scan(std::string(length, 'x') + "\n");
    EXPECT_FALSE(plain.InComment()) << length;
    // The opener is put at every start from 0 to length-2. With length 17 and at 15, it straddles
    // the first 16-byte boundary.
    for (std::size_t at = 0; at + 2 <= length; ++at) {
      std::string text(length, 'x');
      text.replace(at, 2, "/*");
      CommentScanner opened;
      opened.Scan(text);
      EXPECT_TRUE(opened.InComment()) << text;
      for (char quote : {'"', '\''}) {
        std::string literal(length + 2, 'x');
        literal[at] = quote;
        literal.replace(at + 1, 2, "/*");
        literal.back() = quote;
        CommentScanner quoted;
        quoted.Scan(literal);
        EXPECT_FALSE(quoted.InComment()) << literal;
      }
    }
  }
}

TEST(CommentScannerTest, StateAtTheStartOfEachLine) {
  CommentScanner scanner;
  std::vector<bool> at_start;
  for (const char* line : {"a /* b\n", "#include <x.h>\n", "*/ c\n", "d\n"}) {
    at_start.push_back(scanner.InComment());
    scanner.Scan(line);
  }
  EXPECT_EQ(at_start, (std::vector<bool>{false, true, true, false}));
  scanner.Scan("/* left open");
  scanner.Reset();
  EXPECT_FALSE(scanner.InComment());
}

// A reader that passes over the bytes BytesOf does not name and reads from
// each of the others with ReadFrom (the line pass) is in the state Scan
// gives at the end of every line and of the text: random texts of the bytes
// that matter to comments, literals and backslash-newlines.
template <class Blocks>
void ExpectReadingOnlyTheBytesThatCanChangeTheStateGivesScansState() {
  // Dense, and with long plain stretches, as in literals and comments that
  // run over several blocks.
  const std::string_view alphabets[] = {"/*\"'\\\n#x ", "/*\"'\\\n#xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"};
  // A fixed seed draws the same texts on every run. Even rounds are under 48 bytes from the dense
  // alphabet; odd rounds are up to 159 bytes, mostly 'x'.
  std::mt19937 random(20261213);
  for (int round = 0; round < 100000; ++round) {
    const std::string_view alphabet = alphabets[round % 2];
    std::string text(random() % (round % 2 == 0 ? 48 : 160), ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    // ReadFrom may load a block past the text, and must take none of it.
    std::string loaded = text + std::string(Blocks::kBytes, ' ');
    // The kBytes bytes past the text are random alphabet bytes, so any of them that ReadFrom took
    // would change the state and fail the comparison.
    for (std::size_t k = text.size(); k < loaded.size(); ++k) loaded[k] = alphabet[random() % alphabet.size()];
    CommentScanner scanned;
    CommentScanner read;
    const char* end = loaded.data() + text.size();
    // `resume` is where the last ReadFrom stopped. A later byte is offered only at or past it, and
    // only where the state counts it: a byte BytesOf names, or any byte where the state does not
    // rest.
    const char* resume = loaded.data();
    std::size_t line = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
      const char* p = loaded.data() + at;
      std::string_view bytes = CommentScanner::BytesOf(read.RestingState());
      bool counts = read.RestingState() == CommentScanner::Resting::kNone || bytes.find(*p) != std::string_view::npos;
      if (p >= resume && counts) {
        resume = read.ReadFrom<Blocks>(p, end);
        // Each ReadFrom must take at least one byte and stop no later than `end`.
        ASSERT_GT(resume, p);
        ASSERT_LE(resume, end);
      }
      if (text[at] != '\n') continue;
      // At each newline the reader must not have passed it. Then the line, fed whole to Scan, must
      // give the same InComment and RestingState.
      ASSERT_LE(resume, p + 1) << "read past the newline: " << text;
      scanned.Scan(std::string_view(text).substr(line, at + 1 - line));
      line = at + 1;
      EXPECT_EQ(read.InComment(), scanned.InComment()) << text << " at " << at;
      EXPECT_EQ(read.RestingState(), scanned.RestingState()) << text << " at " << at;
    }
    // The tail after the last newline, which may be empty, is scanned, and the two scanners are
    // compared once more.
    scanned.Scan(std::string_view(text).substr(line));
    EXPECT_EQ(read.InComment(), scanned.InComment()) << text;
    EXPECT_EQ(read.RestingState(), scanned.RestingState()) << text;
  }
}

TEST(CommentScannerTest, ReadingOnlyTheBytesThatCanChangeTheStateGivesScansState) {
  {
    SCOPED_TRACE("16-byte blocks");
    ExpectReadingOnlyTheBytesThatCanChangeTheStateGivesScansState<blocks::Block16>();
  }
#if INCWRAP_BLOCK32
  // The 32-byte run happens only where INCWRAP_BLOCK32 is set and the processor supports it;
  // elsewhere only Block16 is checked.
  if (blocks::Block32::Supported()) {
    SCOPED_TRACE("32-byte blocks");
    ExpectReadingOnlyTheBytesThatCanChangeTheStateGivesScansState<blocks::Block32>();
  }
#endif
}

// StateBytesOf finds in a block exactly the bytes BytesOf names for the
// state, and the extra byte, wherever they stand; every byte where the
// state does not rest. For each width of block this processor runs.
template <class Blocks>
void ExpectStateBytesOfEachState() {
  // Each text puts a fresh scanner into one state. "x /" ends at a pending slash and "\"\\" ends
  // with a splice pending inside a string; both give kNone.
  const struct {
    const char* opened_by;
    CommentScanner::Resting resting;
  } states[] = {
      {"", CommentScanner::Resting::kCode},          {"/*", CommentScanner::Resting::kBlock},
      {"//", CommentScanner::Resting::kLineComment}, {"\"", CommentScanner::Resting::kString},
      {"'", CommentScanner::Resting::kChar},         {"x /", CommentScanner::Resting::kNone},
      {"\"\\", CommentScanner::Resting::kNone},
  };
  for (const auto& state : states) {
    CommentScanner scanner;
    scanner.Scan(state.opened_by);
    // A failed assertion ends the function, since the later checks would test the wrong state.
    ASSERT_EQ(scanner.RestingState(), state.resting) << state.opened_by;
    std::string_view bytes = CommentScanner::BytesOf(state.resting);
    // Every byte value is tried at every offset of a block of 'x', which is in no set. Bit `at` is
    // expected only for '#' or a byte BytesOf names; in a kNone state, Blocks::kAll is expected
    // whatever the byte.
    for (int value = 0; value < 256; ++value) {
      char c = static_cast<char>(value);
      bool wanted = state.resting == CommentScanner::Resting::kNone || c == '#' || bytes.find(c) != std::string_view::npos;
      for (unsigned at = 0; at < Blocks::kBytes; ++at) {
        std::string block(Blocks::kBytes, 'x');
        block[at] = c;
        unsigned expected = state.resting == CommentScanner::Resting::kNone ? Blocks::kAll : (wanted ? 1u << at : 0u);
        EXPECT_EQ((scanner.StateBytesOf<Blocks, '#'>(block.data())), expected)
            << state.opened_by << " byte " << value << " at " << at;
      }
    }
  }
}

TEST(CommentScannerTest, FindsTheBytesThatCanChangeEachState) {
  {
    SCOPED_TRACE("16-byte blocks");
    ExpectStateBytesOfEachState<blocks::Block16>();
  }
#if INCWRAP_BLOCK32
  if (blocks::Block32::Supported()) {
    SCOPED_TRACE("32-byte blocks");
    ExpectStateBytesOfEachState<blocks::Block32>();
  }
#endif
}

}  // namespace
