// The text rules of the streams, the same on every host.
#include "host/textstream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/scratch.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;
using namespace std::string_literals;

// Every test runs in a fresh temporary directory that is also the working
// directory.
class TextStreamTest : public ::testing::Test {
 protected:
  static std::vector<std::string> ReadLines(TextStream& stream) {
    std::vector<std::string> lines;
    std::string line;
    while (stream.GetLine(line)) lines.push_back(line);
    return lines;
  }

  testsupport::ScratchDirectory scratch_{"textstream", testsupport::ScratchDirectory::kEnter};
  Context context_;
};

struct ReadCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST_F(TextStreamTest, ReadsTextAsOnDos) {
  const std::string x254(254, 'x');
  const ReadCase cases[] = {
      {"empty file", "", {}},
      {"CR LF line ends", "one\r\ntwo\r\n", {"one\n", "two\n"}},
      {"plain line ends", "one\ntwo\n", {"one\n", "two\n"}},
      {"last line without newline", "one\ntwo", {"one\n", "two"}},
      {"lone CR is data", "\ra\rb\r\r\nc\r", {"\ra\rb\r\n", "c\r"}},
      {"CR at the end of the file", "one\r", {"one\r"}},
      {"CR before a Ctrl-Z end mark", "one\r\x1A"s, {"one\r"}},
      {"empty lines kept", "\n\r\n\n", {"\n", "\n", "\n"}},
      {"Ctrl-Z mid-file is data", "one\n\x1Atwo\n"s, {"one\n", "\x1Atwo\n"s}},
      {"Ctrl-Z within a line", "ab\x1A\x1A" "cd\n"s, {"ab\x1A\x1A" "cd\n"s}},
      {"Ctrl-Z then CR LF", "a\x1A\r\nb\x1A\x1A\n"s, {"a\x1A\n"s, "b\x1A\x1A\n"s}},
      {"trailing Ctrl-Z run ends the text", "one\r\ntwo\x1A\x1A\x1A"s, {"one\n", "two"}},
      {"only Ctrl-Z", "\x1A\x1A"s, {}},
      {"NUL bytes kept", "a\0b\n\0\n\0"s, {"a\0b\n"s, "\0\n"s, "\0"s}},
      {"300-character line", std::string(300, 'x') + "\n", {x254, std::string(46, 'x') + "\n"}},
      {"exactly 254 characters", x254 + "\n", {x254, "\n"}},
      {"255 characters", x254 + "y\n", {x254, "y\n"}},
      {"253 characters", std::string(253, 'x') + "\n", {std::string(253, 'x') + "\n"}},
      {"CR LF not counted in a piece", std::string(253, 'x') + "\r\n", {std::string(253, 'x') + "\n"}},
      {"CR LF across a piece boundary", x254 + "\r\nz\n", {x254, "\n", "z\n"}},
      {"CR LF ending 254 bytes", std::string(252, 'x') + "\r\n", {std::string(252, 'x') + "\n"}},
      {"CR before CR LF", "a\r\r\nb\rc\r\nd\re\n", {"a\r\n", "b\rc\n", "d\re\n"}},
      {"Ctrl-Z lines after plain ones", "one\ntwo\r\nt\x1Ahree\r\nfour\n"s, {"one\n", "two\n", "t\x1Ahree\n"s, "four\n"}},
      {"lone CR fills a piece", std::string(253, 'x') + "\ry\n", {std::string(253, 'x') + "\r", "y\n"}},
      {"lone CRs within a long line", std::string(200, 'x') + std::string(100, '\r') + "\n",
       {std::string(200, 'x') + std::string(54, '\r'), std::string(45, '\r') + "\n"}},
      {"two full pieces", std::string(508, 'x'), {x254, x254}},
      {"Ctrl-Z run across pieces", x254 + std::string(300, '\x1A') + "m\n",
       {x254, std::string(254, '\x1A'), std::string(46, '\x1A') + "m\n"}},
      {"Ctrl-Z after a full piece", x254 + "\x1A" "more\n", {x254, "\x1A" "more\n"}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("in.txt", c.bytes);
    std::unique_ptr<TextStream> stream = TextStream::OpenForReading("in.txt");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadLines(*stream), c.lines);
    EXPECT_FALSE(stream->ReadFailed());
    std::string line = "stale";
    EXPECT_FALSE(stream->GetLine(line)) << "the end stays the end";
    EXPECT_TRUE(line.empty());
  }
}

// The rules hold where the text crosses the read-ahead buffer, whatever its size.
TEST_F(TextStreamTest, ReadsTextWholeAcrossLargeReads) {
  std::string bytes;
  std::vector<std::string> lines;
  for (std::size_t size = 1; bytes.size() < 300000; size = size * 7 % 251 + 1) {
    std::string text(size, 'a' + size % 26);
    bytes += text + (size % 3 == 0 ? "\r\n" : size % 3 == 1 ? "\n" : "\r\x1A\n");
    lines.push_back(text + (size % 3 == 2 ? "\r\x1A\n" : "\n"));
  }
  // A Ctrl-Z run longer than any buffer is data where text follows it ...
  bytes += std::string(200000, '\x1A') + "\r\n";
  for (int k = 0; k < 787; ++k) lines.push_back(std::string(254, '\x1A'));
  lines.push_back(std::string(200000 - 787 * 254, '\x1A') + "\n");
  // ... and the end of the text where the file ends with it.
  bytes += "last" + std::string(200000, '\x1A');
  lines.push_back("last");
  WriteFile("in.txt", bytes);
  std::unique_ptr<TextStream> stream = TextStream::OpenForReading("in.txt");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(ReadLines(*stream), lines);
  EXPECT_FALSE(stream->ReadFailed());
}

// The pieces a text splits into: through each newline, at most 254 characters.
std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t newline = text.find('\n', at);
    std::size_t length = newline == std::string::npos ? TextStream::kLinePiece : newline + 1 - at;
    length = std::min(length, TextStream::kLinePiece);
    pieces.push_back(text.substr(at, length));
    at += length;
  }
  return pieces;
}

// A first read takes 64 KiB; whatever decides a byte lies beyond it.
TEST_F(TextStreamTest, ReadsTextWholeAtTheEdgeOfARead) {
  const std::string head(65535, 'x');
  const struct {
    const char* what;
    std::string tail;
    std::string text;
  } cases[] = {
      {"CR LF across the edge", "\r\nz\n", "\nz\n"},
      {"lone CR at the edge", "\ry\n", "\ry\n"},
      {"CR at the end of the file", "\r", "\r"},
      {"Ctrl-Z run across the edge, then text", "\x1A\x1Ay\n", "\x1A\x1Ay\n"},
      {"Ctrl-Z run to the end of the file", "\x1A\x1A", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("in.txt", head + c.tail);
    std::unique_ptr<TextStream> stream = TextStream::OpenForReading("in.txt");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadLines(*stream), Pieces(head + c.text));
  }
}

// Lines handed on in place: each view holds its line until the stream calls
// the hook, which it must do before a read moves the buffer, also where a
// line, a piece or a CR LF line end lies across the edge of a read.
TEST_F(TextStreamTest, LinesHandedOnInPlaceStayWholeUntilTheStreamMovesThem) {
  // `size` bytes of 60-byte lines, every other one ending in CR LF.
  auto filler = [](std::size_t size) {
    std::string text;
    for (int k = 0; text.size() + 60 <= size; ++k) text += k % 2 == 0 ? std::string(59, 'f') + "\n" : std::string(58, 'c') + "\r\n";
    if (text.size() < size) text += std::string(size - text.size() - 1, 'g') + "\n";
    return text;
  };
  auto decoded = [](std::string bytes) {
    for (std::size_t at; (at = bytes.find("\r\n")) != std::string::npos;) bytes.erase(at, 1);
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a line across two reads", filler(65530) + "0123456789abcdef\n"},
      {"a piece ending where the read ends", filler(65536 - 254) + std::string(300, 'p') + "\n"},
      {"CR at the end of a read, LF in the next", filler(65525) + "0123456789\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = c.bytes + filler(1000) + "last";
    const std::vector<std::string> expected = Pieces(decoded(bytes));
    WriteFile("in.txt", bytes);
    std::unique_ptr<TextStream> stream = TextStream::OpenForReading("in.txt");
    ASSERT_NE(stream, nullptr);
    std::vector<std::string> lines;
    std::vector<std::pair<std::string_view, std::size_t>> held;  // views and their line's index
    auto check_held = [&] {
      for (const auto& [view, index] : held) {
        ASSERT_LT(index, expected.size());
        EXPECT_EQ(view, expected[index]) << "line " << index;
      }
      held.clear();
    };
    int moves = 0;
    stream->OnLinesMoving([&] {
      check_held();
      ++moves;
    });
    std::string_view line;
    while (stream->GetLine(line)) {
      held.emplace_back(line, lines.size());
      lines.emplace_back(line);
    }
    check_held();
    EXPECT_EQ(lines, expected);
    EXPECT_GE(moves, 2) << "a read after the first";
    EXPECT_FALSE(stream->ReadFailed());
  }
}

// What a pass sees of the runs in the test below: '#' always, and 'q'
// while it has seen an odd number of '#' bytes; at a 'q' it reads the next
// byte too, unless that is the newline (as a comment scanner reads an
// escape). A line starting "#i" ends the run.
class TestWatch {
 public:
  static bool Wants(char c, bool odd) { return c == '#' || (odd && c == 'q'); }

  // What the pass sees of `line`, read on its own, from `odd` on.
  static std::string SeenOf(std::string_view line, bool& odd) {
    std::string seen;
    for (std::size_t k = 0; k < line.size(); ++k) {
      if (!Wants(line[k], odd)) continue;
      seen += line[k];
      if (line[k] == '#') odd = !odd;
      if (line[k] == 'q' && k + 1 < line.size() && line[k + 1] != '\n') ++k;
    }
    return seen;
  }

  template <class Blocks>
  unsigned Look(const char* block) const {
    unsigned bits = 0;
    for (unsigned k = 0; k < Blocks::kBytes; ++k) bits |= (Wants(block[k], odd_) ? 1u : 0u) << k;
    return bits;
  }
  template <class Blocks>
  struct Looking {
    bool odd;
    unsigned operator()(const char* block) const {
      unsigned bits = 0;
      for (unsigned k = 0; k < Blocks::kBytes; ++k) bits |= (Wants(block[k], odd) ? 1u : 0u) << k;
      return bits;
    }
  };
  template <class Blocks>
  Looking<Blocks> Looker() const {
    return Looking<Blocks>{odd_};
  }
  template <class Blocks>
  unsigned LookAgain(const char* block, unsigned) const {
    return Look<Blocks>(block);
  }
  template <class Blocks>
  const char* Seen(const char* at, const char* line, const char* limit) {
    EXPECT_TRUE(Wants(*at, odd_));
    EXPECT_LE(line, at);
    if (line != line_) {
      EXPECT_EQ(line_, nullptr) << "a line shown without its end";
      line_ = line;
      odd_at_line_ = odd_;
      line_seen_.clear();
    }
    line_seen_ += *at;
    if (*at == '#') odd_ = !odd_;
    if (*at == 'q' && limit - at >= 2 && at[1] != '\n') return at + 2;
    return at + 1;
  }
  // Every line with a byte shown is shown whole at its end.
  bool WantsLineEnd() const { return line_ != nullptr; }
  bool LineEnds(std::string_view line) {
    EXPECT_EQ(line.data(), line_);
    EXPECT_EQ(line.back(), '\n');
    bool odd = odd_at_line_;
    EXPECT_EQ(line_seen_, SeenOf(line, odd)) << line;
    if (line.substr(0, 2) == "#i") return false;
    seen += line_seen_;
    line_ = nullptr;
    return true;
  }
  void Forget(const char* line) {
    if (line == line_) odd_ = odd_at_line_;
    line_ = nullptr;
  }
  // A line read by GetLine.
  void Read(std::string_view line) { seen += SeenOf(line, odd_); }

  std::string seen;  // all the pass saw, in order

 private:
  bool odd_ = false;
  const char* line_ = nullptr;  // the line with bytes shown, until its end
  bool odd_at_line_ = false;
  std::string line_seen_;  // what the pass saw of it
};

// The walks over blocks that run on this processor, each by name.
std::vector<std::pair<const char*, blockwalk::Walk>> WalksHere() {
  std::vector<std::pair<const char*, blockwalk::Walk>> walks = {{"16-byte walk", blockwalk::Walk::k16}};
  if (blockwalk::Runs(blockwalk::Walk::k32)) walks.emplace_back("32-byte walk", blockwalk::Walk::k32);
  return walks;
}

TEST(TextStreamWalkTest, TheFastestWalkRunsHere) {
  EXPECT_TRUE(blockwalk::Runs(blockwalk::FastestWalk()));
  EXPECT_TRUE(blockwalk::Runs(blockwalk::Walk::k16));
#if INCWRAP_BLOCK32
  EXPECT_EQ(blockwalk::FastestWalk() == blockwalk::Walk::k32, blocks::Block32::Supported());
#endif
}

// Runs of lines (GetLines) read among single lines (GetLine) hand on the
// same lines as GetLine alone, write them as PutLine does, and show the pass
// every byte it wants in them, once, in order, even as what it wants
// changes: across the edges of blocks and reads, beside CR LF and Ctrl-Z
// lines and pieces of long lines, and where the pass ends a run; with each
// walk over blocks this processor runs.
TEST_F(TextStreamTest, RunsOfLinesAreTheLinesGetLineHandsOn) {
  for (const auto& [walk_name, walk] : WalksHere()) {
    SCOPED_TRACE(walk_name);
    std::string body;
    for (int k = 0; body.size() < 200000; ++k) {
      switch (k % 13) {
        case 0: body += "#include <x.h>\n"; break;
        case 1: body += "  # define A " + std::string(k % 40, 'a') + "\n"; break;
        case 2: body += std::string(k % 300, 'l') + "\n"; break;  // now and then longer than a piece
        case 3: body += "cr lf\r\n"; break;
        case 4: body += "ctrl\x1Az\n"s; break;
        case 5: body += "mid # hash " + std::string(k % 17, 'h') + "\n"; break;
        case 6: body += "\n"; break;
        case 7: body += std::string(k % 19, 'q') + "#" + std::string(k % 23, 'q') + "\n"; break;
        case 8: body += "q\nqq#q\n"; break;
        default: body += std::string(k % 37, 'p') + " plain q\n"; break;
      }
    }
    const struct {
      const char* what;
      std::string bytes;
    } cases[] = {
        {"a mix of lines", body + "last"},
        {"plain lines only", std::string(70000, 'q') + "\n" + "a\nbb\n" + std::string(253, 'm') + "\n" + std::string(254, 'n') + "\n"},
        {"'#' lines only", "#if\n#endif\n#\n"},
        {"lines across a read's edge", std::string(65530, 'e') + "\n0123456789abcdef\n#x\nend\n"},
        {"a line too long after a '#'", "#q" + std::string(300, 'q') + "\n#qq\n"},
        {"a '#' at a read's edge", std::string(65534, 'e') + "\n#q#q\nqq\n"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      WriteFile("in.txt", c.bytes);
      std::unique_ptr<TextStream> one = TextStream::OpenForReading("in.txt");
      ASSERT_NE(one, nullptr);
      const std::vector<std::string> expected = ReadLines(*one);

      std::unique_ptr<TextStream> stream = TextStream::OpenForReading("in.txt");
      std::unique_ptr<TextStream> written = TextStream::OpenForWriting(context_, "runs.cnv");
      std::unique_ptr<TextStream> reference = TextStream::OpenForWriting(context_, "lines.cnv");
      ASSERT_TRUE(stream && written && reference);
      stream->UseWalk(walk);
      std::vector<std::string> lines;
      TestWatch watch;
      long runs = 0;
      for (;;) {
        long count = 0;
        std::string_view run = stream->GetLines(written.get(), count, watch);
        std::size_t at = 0;
        for (long k = 0; k < count; ++k) {
          std::size_t end = run.find('\n', at);
          ASSERT_NE(end, std::string_view::npos);
          EXPECT_LT(end - at, TextStream::kLinePiece);
          lines.emplace_back(run.substr(at, end + 1 - at));
          at = end + 1;
        }
        EXPECT_EQ(at, run.size());
        if (count > 0) ++runs;
        std::string line;
        if (!stream->GetLine(line)) break;
        lines.push_back(line);
        watch.Read(line);
        EXPECT_TRUE(written->PutLine(line));
      }
      EXPECT_EQ(lines, expected);
      EXPECT_FALSE(stream->ReadFailed());
      EXPECT_GT(runs, 0);
      std::string all_seen;
      bool odd = false;
      for (const std::string& line : expected) {
        all_seen += TestWatch::SeenOf(line, odd);
        EXPECT_TRUE(reference->PutLine(line));
      }
      EXPECT_EQ(watch.seen, all_seen) << "every byte wanted once, in order";
      EXPECT_TRUE(written->Close());
      EXPECT_TRUE(reference->Close());
      EXPECT_EQ(ReadFile("runs.cnv"), ReadFile("lines.cnv"));
    }
  }
}

// Support files: the same text rules, but each line whole.
TEST_F(TextStreamTest, ReadsWholeLinesOfAnyLength) {
  const std::string x254(254, 'x');
  const ReadCase cases[] = {
      {"short lines", "one\r\ntwo\n", {"one\n", "two\n"}},
      {"exactly 254 characters", x254 + "\n", {x254 + "\n"}},
      {"300-character line", std::string(300, 'x') + "\nz\n", {std::string(300, 'x') + "\n", "z\n"}},
      {"CR LF across a piece boundary", x254 + "\r\nz\n", {x254 + "\n", "z\n"}},
      {"Ctrl-Z run across pieces", x254 + std::string(300, '\x1A') + "m\n", {x254 + std::string(300, '\x1A') + "m\n"}},
      {"long last line without newline", "a\n" + std::string(70000, 'y'), {"a\n", std::string(70000, 'y')}},
      {"trailing Ctrl-Z run after a long line", std::string(600, 'q') + "\x1A\x1A", {std::string(600, 'q')}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("in.txt", c.bytes);
    std::unique_ptr<TextStream> stream = TextStream::OpenForReading("in.txt");
    ASSERT_NE(stream, nullptr);
    std::vector<std::string> lines;
    std::string line;
    while (stream->GetWholeLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, c.lines);
    EXPECT_FALSE(stream->ReadFailed());
  }
}

TEST_F(TextStreamTest, WritesCrLfLineEnds) {
  fs::create_directory("src");
  std::unique_ptr<TextStream> stream = TextStream::OpenForWriting(context_, "SRC/Out.cnv");
  ASSERT_NE(stream, nullptr);
  for (const std::string& line : {"first\n"s, "no end"s, " joined\n\n"s, "a\0b\n"s, ""s, "\x1A\n"s, "cr\r\n"s, "tail"s}) {
    EXPECT_TRUE(stream->PutLine(line));
  }
  EXPECT_TRUE(stream->Close());
  // Created in the directory found without regard to case, under the name as spelled.
  EXPECT_EQ(ReadFile("src/Out.cnv"), "first\r\nno end joined\r\n\r\na\0b\r\n\x1A\r\ncr\r\r\ntail"s);
}

// Texts longer than the write buffer, and newlines on its edges, written
// among short lines: every newline becomes CR LF, nothing is lost or doubled.
TEST_F(TextStreamTest, WritesLongTextsWhole) {
  std::string lines[] = {std::string(100, 'a') + "\n", std::string(200000, '\n'), "b\n"s,
                         std::string(65535, 'c') + "\n" + std::string(65535, 'd') + "\nend", "\n"s,
                         std::string(150000, 'e')};
  std::string expected;
  std::unique_ptr<TextStream> stream = TextStream::OpenForWriting(context_, "long.cnv");
  ASSERT_NE(stream, nullptr);
  for (const std::string& line : lines) {
    EXPECT_TRUE(stream->PutLine(line));
    for (char c : line) expected += c == '\n' ? "\r\n" : std::string(1, c);
  }
  EXPECT_TRUE(stream->Close());
  EXPECT_EQ(ReadFile("long.cnv"), expected);
}

}  // namespace
}  // namespace host
