// The block walk's edges, walked directly over text it is handed: where the
// text ends (`limit`), where a line grows too long for a piece, and where
// the watcher ends the walk, at every place a block can stand against them.
// Past `limit` the buffer holds newlines and bytes the watcher wants: the
// walk must never count, copy as lines, or show any of them.
#include "host/blockwalk.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using host::blockwalk::Walk;

// Wants to see each '#', and a line with one whole at its end; a line that
// starts "#stop" ends the walk.
struct MarkWatch {
  std::vector<const char*> shown;
  bool wants_end = false;
  const char* forgotten = nullptr;

  template <class Blocks>
  struct Looking {
    [[gnu::always_inline]] unsigned operator()(const char* block) const {
      unsigned bits = 0;
      for (unsigned k = 0; k < Blocks::kBytes; ++k) bits |= (block[k] == '#' ? 1u : 0u) << k;
      return bits;
    }
  };
  template <class Blocks>
  [[gnu::always_inline]] Looking<Blocks> Looker() const {
    return Looking<Blocks>{};
  }
  template <class Blocks>
  [[gnu::always_inline]] unsigned LookAgain(const char*, unsigned bits) const {
    return bits;
  }
  template <class Blocks>
  [[gnu::always_inline]] const char* Seen(const char* at, const char*, const char*) {
    shown.push_back(at);
    wants_end = true;
    return at + 1;
  }
  bool WantsLineEnd() const { return wants_end; }
  bool LineEnds(std::string_view line) {
    wants_end = false;
    return line.substr(0, 5) != "#stop";
  }
  void Forget(const char* line) { forgotten = line; }
};

// What the walk must find in `text`: the lines up to the first too long
// for `piece`, or starting "#stop", or not ended before the text's end.
struct Expected {
  std::size_t end = 0;
  long lines = 0;
};

Expected Reference(std::string_view text, std::size_t piece) {
  Expected expected;
  std::size_t line = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\n') continue;
    if (at - line >= piece) break;
    if (text.substr(line, 5) == "#stop") break;
    ++expected.lines;
    line = at + 1;
  }
  expected.end = line;
  return expected;
}

// `lines` lines of random length up to `longest`, some with '#', some
// starting "#stop" where `stops`.
std::string RandomText(std::mt19937& random, std::size_t size, std::size_t longest, bool marks, bool stops) {
  std::string text;
  while (text.size() < size) {
    std::size_t length = std::uniform_int_distribution<std::size_t>(0, longest)(random);
    std::string line(length, 'a');
    for (char& c : line) c = static_cast<char>('a' + random() % 26);
    if (marks && random() % 4 == 0 && length > 0) line[random() % length] = '#';
    if (stops && random() % 16 == 0) line = "#stop" + line;
    text += line + '\n';
  }
  text.resize(size);
  return text;
}

template <std::size_t kPiece, bool kCopy>
void WalkAndCheck(Walk walk, const std::string& text, std::size_t offset) {
  constexpr std::size_t kRoom = 4 * 64;
  // Past the text: newlines and marks, which the walk may load but never
  // take.
  std::vector<char> buffer(offset + text.size() + kRoom);
  for (std::size_t k = 0; k < buffer.size(); ++k) buffer[k] = k % 2 == 0 ? '\n' : '#';
  std::copy(text.begin(), text.end(), buffer.begin() + static_cast<std::ptrdiff_t>(offset));
  const char* begin = buffer.data() + offset;
  const char* limit = begin + text.size();
  std::vector<char> copy(2 * text.size() + kRoom, '\0');
  MarkWatch watch;
  long lines = 5;  // added to
  const char* end =
      host::blockwalk::WalkBlocksBy<kCopy, kPiece>(walk, begin, limit, kCopy ? copy.data() : nullptr, lines, watch);

  Expected expected = Reference(text, kPiece);
  ASSERT_EQ(end - begin, static_cast<std::ptrdiff_t>(expected.end));
  ASSERT_EQ(lines, 5 + expected.lines);
  EXPECT_EQ(watch.forgotten, end);
  // Each '#' of the lines taken shown, once, in order; none past the text.
  std::vector<const char*> marks;
  for (std::size_t at = 0; at < expected.end; ++at) {
    if (text[at] == '#') marks.push_back(begin + at);
  }
  std::vector<const char*> shown_before_end;
  for (const char* at : watch.shown) {
    ASSERT_LT(at, limit);
    if (at < end) shown_before_end.push_back(at);
  }
  EXPECT_EQ(shown_before_end, marks);
  if constexpr (kCopy) {
    std::string wanted;
    for (char c : text.substr(0, expected.end)) wanted += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(std::string(copy.data(), wanted.size()), wanted);
  }
}

std::vector<Walk> WalksHere() {
  std::vector<Walk> walks = {Walk::k16};
  if (host::blockwalk::Runs(Walk::k32)) walks.push_back(Walk::k32);
  return walks;
}

// Every length of text up to a few blocks, so that a block ends at, one
// byte before and one byte past `limit`: with plain lines, with marks, with
// lines too long for a piece, and with lines that end the walk.
TEST(BlockWalkTest, TakesOnlyWholeLinesBeforeTheEndAtEveryBlockEdge) {
  struct Kind {
    const char* what;
    std::size_t longest;
    bool marks;
    bool stops;
  };
  const Kind kinds[] = {
      {"plain short lines", 12, false, false},
      {"plain lines up to a piece and past", 60, false, false},
      {"lines with marks", 30, true, false},
      {"lines that end the walk", 30, true, true},
  };
  for (Walk walk : WalksHere()) {
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(walk == Walk::k32 ? "32" : "16") + "-byte walk, " + kind.what);
      std::mt19937 random(20261213);
      for (std::size_t size = 0; size <= 200; ++size) {
        for (int round = 0; round < 4; ++round) {
          std::string text = RandomText(random, size, kind.longest, kind.marks, kind.stops);
          // A text that ends in a newline, one byte before the buffer's.
          if (round % 2 == 1 && size > 0) text.back() = '\n';
          SCOPED_TRACE(testing::Message() << "size " << size << " round " << round);
          std::size_t offset = static_cast<std::size_t>(round) * 7 % 32;
          WalkAndCheck<40, false>(walk, text, offset);
          WalkAndCheck<40, true>(walk, text, offset);
          WalkAndCheck<254, true>(walk, text, offset);
          if (testing::Test::HasFatalFailure()) return;
        }
      }
    }
  }
}

}  // namespace
