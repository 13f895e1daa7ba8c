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

// Where in the 16 bytes at `p` one of A, B and C stands, one bit a byte.
#if defined(__SSE2__)
template <char A, char B, char C>
[[gnu::always_inline]] inline unsigned HitsOf16(const char* p) {
  __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i hits = _mm_cmpeq_epi8(block, _mm_set1_epi8(A));
  if (B != A) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(B)));
  if (C != A) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(C)));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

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
