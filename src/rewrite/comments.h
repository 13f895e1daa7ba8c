// Follows the comments of a C file through its lines as a C preprocessor
// reads them: block comments across lines, string and character literals
// (a "/*" inside one opens nothing), // comments, and backslash-newline,
// which joins two lines before any of these is recognised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace comments {

inline bool IsCodeByte(char c) { return c == '/' || c == '"' || c == '\''; }

// Where in the 16 bytes at `p` code bytes stand, one bit a byte.
#if defined(__SSE2__)
inline unsigned CodeBytesOf16(const char* p) {
  __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('/')),
                                           _mm_cmpeq_epi8(block, _mm_set1_epi8('"'))),
                              _mm_cmpeq_epi8(block, _mm_set1_epi8('\'')));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// Whether one of the eight bytes at `p` is a code byte.
inline bool WordHoldsCodeByte(const char* p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  auto has_zero_byte = [](std::uint64_t word) { return ((word - kOnes) & ~word & (kOnes * 0x80)) != 0; };
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return has_zero_byte(word ^ (kOnes * '/')) || has_zero_byte(word ^ (kOnes * '"')) ||
         has_zero_byte(word ^ (kOnes * '\''));
}

// The first of "/", '"' and "'" in [p, end), else end: in code the only
// characters that open a comment or a literal. Most lines hold none, and
// this is what following comments through them costs: 16 (or 8) bytes at
// a time, the last block laid over the end of the text, overlapping bytes
// already found to hold none.
[[gnu::always_inline]] inline const char* FindCodeByte(const char* p, const char* end) {
#if defined(__SSE2__)
  if (end - p >= 16) {
    const char* last = end - 16;
    for (; p < last; p += 16) {
      if (unsigned hits = CodeBytesOf16(p)) return p + __builtin_ctz(hits);
    }
    if (unsigned hits = CodeBytesOf16(last)) return last + __builtin_ctz(hits);
    return end;
  }
#endif
  if (end - p >= 8) {
    const char* last = end - 8;
    for (; p < last && !WordHoldsCodeByte(p); p += 8) {
    }
    if (p >= last && !WordHoldsCodeByte(last)) return end;
  }
  for (; p < end; ++p) {
    if (IsCodeByte(*p)) return p;
  }
  return end;
}

}  // namespace comments

class CommentScanner {
 public:
  // The text read so far ends inside a comment: a block comment, or a //
  // comment that a backslash-newline carries on to the next line.
  bool InComment() const {
    return state_ == State::kBlock || state_ == State::kBlockStar || state_ == State::kLineComment;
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

  void ScanFrom(const char* p, const char* end);
  void Step(char c);

  State state_ = State::kCode;
  // The last character read was a backslash outside a literal: a newline
  // right after it joins the two lines, and the state stays as it was.
  bool splice_ = false;
};
