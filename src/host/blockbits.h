// Bit masks of 16-byte blocks of text, one bit a byte: what the line walk
// of the text stream and the comment scanner both look for in a block.
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace blocks {

// Where in the 16 bytes at `p` one of A, B, C and D stands, one bit a byte.
template <char A, char B, char C, char D = A>
[[gnu::always_inline]] inline unsigned HitsOf16(const char* p) {
#if defined(__SSE2__)
  __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i hits = _mm_cmpeq_epi8(block, _mm_set1_epi8(A));
  if (B != A) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(B)));
  if (C != A && C != B) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(C)));
  if (D != A && D != B && D != C) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(D)));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
#else
  unsigned hits = 0;
  for (unsigned k = 0; k < 16; ++k) {
    if (p[k] == A || p[k] == B || p[k] == C || p[k] == D) hits |= 1u << k;
  }
  return hits;
#endif
}

// The bits below bit `n` of a block's bits, for any n.
inline unsigned BitsBelow(std::ptrdiff_t n) { return n <= 0 ? 0 : n >= 16 ? 0xFFFFu : (1u << n) - 1; }

}  // namespace blocks
