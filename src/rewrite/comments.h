// Follows the comments of a C file through its lines as a C preprocessor
// reads them: block comments across lines, string and character literals
// (a "/*" inside one opens nothing), // comments, and backslash-newline,
// which joins two lines before any of these is recognised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "host/blockbits.h"

namespace comments {

using blocks::BitsBelow;
using blocks::HitsOf16;

// Whether one of the eight bytes at `p` is A, B or C.
template <char A, char B, char C>
[[gnu::always_inline]] inline bool WordHolds(const char* p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  auto has_zero_byte = [](std::uint64_t word) { return ((word - kOnes) & ~word & (kOnes * 0x80)) != 0; };
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return has_zero_byte(word ^ (kOnes * static_cast<unsigned char>(A))) ||
         has_zero_byte(word ^ (kOnes * static_cast<unsigned char>(B))) ||
         has_zero_byte(word ^ (kOnes * static_cast<unsigned char>(C)));
}

// The first of A, B and C in [p, end), else end, 16 (or 8) bytes at a
// time, the last block laid over the end of the text, overlapping bytes
// already found to hold none. The scan of most lines is one call.
template <char A, char B, char C>
[[gnu::always_inline]] inline const char* FindFirstOf(const char* p, const char* end) {
#if defined(__SSE2__)
  if (end - p >= 16) {
    const char* last = end - 16;
    for (; p < last; p += 16) {
      if (unsigned hits = HitsOf16<A, B, C>(p)) return p + __builtin_ctz(hits);
    }
    if (unsigned hits = HitsOf16<A, B, C>(last)) return last + __builtin_ctz(hits);
    return end;
  }
#endif
  if (end - p >= 8) {
    const char* last = end - 8;
    for (; p < last && !WordHolds<A, B, C>(p); p += 8) {
    }
    if (p >= last && !WordHolds<A, B, C>(last)) return end;
  }
  for (; p < end; ++p) {
    if (*p == A || *p == B || *p == C) return p;
  }
  return end;
}

// In code only "/", '"' and "'" open a comment or a literal.
[[gnu::always_inline]] inline const char* FindCodeByte(const char* p, const char* end) {
  return FindFirstOf<'/', '"', '\''>(p, end);
}

}  // namespace comments

class CommentScanner {
 public:
  // The text read so far ends inside a comment: a block comment, or a //
  // comment that a backslash-newline carries on to the next line.
  bool InComment() const {
    return state_ == State::kBlock || state_ == State::kBlockStar || state_ == State::kLineComment;
  }

  // Whether the state is the same as `other`'s: the same bytes can change it.
  bool SameState(const CommentScanner& other) const { return state_ == other.state_ && splice_ == other.splice_; }
  // RestingState() != Resting::kNone, in a test.
  bool Rests() const {
    constexpr unsigned kResting = 1u << static_cast<unsigned>(State::kCode) | 1u << static_cast<unsigned>(State::kBlock) |
                                  1u << static_cast<unsigned>(State::kLineComment) |
                                  1u << static_cast<unsigned>(State::kString) | 1u << static_cast<unsigned>(State::kChar);
    return !splice_ && ((kResting >> static_cast<unsigned>(state_)) & 1u) != 0;
  }

  // The states in which only a few bytes can change the state (BytesOf);
  // kNone: every byte can.
  enum class Resting : unsigned char { kNone, kCode, kBlock, kLineComment, kString, kChar };
  Resting RestingState() const {
    if (splice_) return Resting::kNone;
    switch (state_) {
      case State::kCode: return Resting::kCode;
      case State::kBlock: return Resting::kBlock;
      case State::kLineComment: return Resting::kLineComment;
      case State::kString: return Resting::kString;
      case State::kChar: return Resting::kChar;
      default: return Resting::kNone;
    }
  }
  // The bytes that can change the state `resting`: a text holding none of
  // them, read in that state, leaves it as it is, so a reader may pass over
  // it. In code "/", '"' and "'" (a backslash there changes nothing); inside
  // a block comment "*"; in a // comment the newline and a backslash, which
  // may carry it on; in a literal its quote, a backslash and the newline.
  static constexpr std::string_view BytesOf(Resting resting) {
    switch (resting) {
      case Resting::kCode: return "/\"'";
      case Resting::kBlock: return "*";
      case Resting::kLineComment: return "\n\\";
      case Resting::kString: return "\"\\\n";
      case Resting::kChar: return "'\\\n";
      case Resting::kNone: break;
    }
    return {};
  }

  // Where in the block at `p` (Blocks: blocks::Block16 or Block32) the
  // bytes stand that can change the state as it is now (BytesOf), and the
  // byte `Extra` a reader looks for beside them; every byte where the state
  // does not rest.
  template <class Blocks, char Extra>
  [[gnu::always_inline]] unsigned StateBytesOf(const char* p) const {
    // Code first: the state rests there most of the time.
    if (state_ == State::kCode && !splice_) {
      if constexpr (Extra == '#') return Blocks::HashOrCodeBytes(p);
      return Blocks::template Hits<Extra, '/', '"', '\''>(p);
    }
    switch (RestingState()) {
      case Resting::kCode: break;
      case Resting::kBlock: return Blocks::template Hits<Extra, '*', '*'>(p);
      case Resting::kLineComment: return Blocks::template Hits<Extra, '\n', '\\'>(p);
      case Resting::kString: return Blocks::template Hits<Extra, '"', '\\', '\n'>(p);
      case Resting::kChar: return Blocks::template Hits<Extra, '\'', '\\', '\n'>(p);
      case Resting::kNone: break;
    }
    return Blocks::kAll;
  }

  // Reads the text from `at`, where a byte BytesOf names stands (any byte
  // where the state does not rest), up to where the state rests again, or
  // up to and with a newline, or up to `end`: returns where it stopped. The
  // Blocks::kBytes bytes past `end` may be loaded, never taken.
  // The state is then what Scan of the same text makes it; the text passed
  // over up to the next byte BytesOf names would leave it so. The common
  // steps are taken here at once: a comment or a literal opened or closed,
  // an escape in a literal; the rest byte by byte.
  template <class Blocks = blocks::Block16>
  [[gnu::always_inline]] const char* ReadFrom(const char* at, const char* end) {
    if (splice_ || end - at < 2) return ReadSlowly(at, end);
    // `next` is never past the newline that ends the line of `at`.
    char c = at[0];
    char next = at[1];
    // Code first, without the switch's jump: most bytes shown stand there.
    if (state_ == State::kCode) {
      // A literal or comment that ends within the next few blocks of its
      // line is read at once.
      if (c == '"') return PastLiteral<Blocks, '"'>(at + 1, end, State::kString);
      if (c == '\'') return PastLiteral<Blocks, '\''>(at + 1, end, State::kChar);
      if (c == '/' && next == '*') return PastCommentEnd<Blocks>(at + 2, end);
      if (c == '/' && next == '/') return PastFirst<Blocks, '\n', '\\', '\\'>(at + 2, end, '\n', State::kLineComment);
      // A division: what follows it is read as code.
      if (c == '/' && next != '\\') return at + 1;
      return ReadSlowly(at, end);
    }
    switch (state_) {
      case State::kBlock:
        if (c == '*' && next == '/') return Enter(State::kCode, at + 2);
        if (c == '*' && next != '\\') return at + 1;
        break;
      case State::kLineComment:
        if (c == '\n') return Enter(State::kCode, at + 1);
        // A backslash carries the comment on where the newline follows it.
        if (c == '\\') return next == '\n' ? at + 2 : at + 1;
        break;
      case State::kString:
      case State::kChar:
        if (c == '\n' || c == (state_ == State::kString ? '"' : '\'')) return Enter(State::kCode, at + 1);
        // An escape, or a backslash-newline: the literal goes on.
        if (c == '\\' && next != '\\') return at + 2;
        break;
      default:
        break;
    }
    return ReadSlowly(at, end);
  }

  // Reads the next text of the file. A line may come in pieces, cut
  // anywhere: the state carries over, so a "/" at the end of one piece and
  // a "*" at the start of the next open a comment.
  // Inlined: it runs for every line, and most lines end in the first test.
  [[gnu::always_inline]] void Scan(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    if (state_ == State::kCode && !splice_) {
      p = comments::FindCodeByte(p, end);
      if (p == end) return;
    }
    ScanFrom(p, end);
  }

  // Back to the start of a file.
  void Reset() {
    state_ = State::kCode;
    splice_ = false;
  }

 private:
  enum class State : unsigned char {
    kCode,          // none of the others
    kSlash,         // a "/" in code, which may open a comment
    kBlock,         // inside /* */
    kBlockStar,     // a "*" inside /* */, which may close it
    kLineComment,   // inside //, up to a newline no backslash splices away
    kString,        // inside "..."
    kStringEscape,  // right after a backslash inside "..."
    kChar,          // inside '...'
    kCharEscape,    // right after a backslash inside '...'
  };

  const char* Enter(State state, const char* at) {
    state_ = state;
    return at;
  }
  // In `inside` from `p` on, the state bytes A, B and C: where the first of
  // them within the next 16 bytes is `closer`, the text is code again just
  // past it; else the state is `inside` from `p`.
  template <class Blocks, char A, char B, char C>
  [[gnu::always_inline]] const char* PastFirst(const char* p, const char* end, char closer, State inside) {
    unsigned hits = Blocks::template Hits<A, B, C>(p) & Blocks::BitsBelow(end - p);
    if (hits != 0 && p[__builtin_ctz(hits)] == closer) return p + __builtin_ctz(hits) + 1;
    return Enter(inside, p);
  }
  // How far ahead a literal or block comment is read at once: three
  // blocks of 16 bytes, or two of 32.
  template <class Blocks>
  static constexpr std::ptrdiff_t kAhead = Blocks::kBytes == 16 ? 48 : 2 * static_cast<std::ptrdiff_t>(Blocks::kBytes);
  // Inside a literal closed by `Quote` (`inside`) from `p` on, for the next
  // kAhead bytes at most: escapes are stepped over; at the closing quote
  // the text is code again just past it; at a newline, a backslash-newline
  // or anything else Step must take, the state is `inside` from there.
  template <class Blocks, char Quote>
  [[gnu::always_inline]] const char* PastLiteral(const char* p, const char* end, State inside) {
    const char* stop = end - p > kAhead<Blocks> ? p + kAhead<Blocks> : end;
    for (const char* block = p; block < stop;) {
      unsigned hits = Blocks::template Hits<Quote, '\\', '\n'>(block) & Blocks::BitsBelow(stop - block);
      if (hits == 0) {
        block += Blocks::kBytes;
        continue;
      }
      const char* at = block + __builtin_ctz(hits);
      if (*at == Quote) return at + 1;
      bool escape = *at == '\\' && stop - at >= 2 && at[1] != '\\' && at[1] != '\n';
      if (!escape) return Enter(inside, at);
      block = at + 2;
    }
    return Enter(inside, stop);
  }
  // Inside a block comment from `p` on, for the next kAhead bytes of the
  // line at most: at the first "*/" the text is code again past it; a '*'
  // before a backslash (which may splice "*/") is left to Step.
  template <class Blocks>
  [[gnu::always_inline]] const char* PastCommentEnd(const char* p, const char* end) {
    const char* stop = end - p > kAhead<Blocks> ? p + kAhead<Blocks> : end;
    for (const char* block = p; block < stop; block += Blocks::kBytes) {
      unsigned hits = Blocks::template Hits<'*', '\n', '\n'>(block) & Blocks::BitsBelow(stop - block);
      for (; hits != 0; hits &= hits - 1) {
        const char* at = block + __builtin_ctz(hits);
        if (*at == '\n' || end - at < 2 || at[1] == '\\') return Enter(State::kBlock, at);
        if (at[1] == '/') return at + 2;
      }
    }
    return Enter(State::kBlock, stop);
  }
  const char* ReadSlowly(const char* at, const char* end);
  void ScanFrom(const char* p, const char* end);
  void Step(char c);

  State state_ = State::kCode;
  // The last character read was a backslash outside a literal: a newline
  // right after it joins the two lines, and the state stays as it was.
  bool splice_ = false;
};
