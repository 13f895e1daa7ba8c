// Bit masks of blocks of text, one bit a byte: what the line walk of the
// text stream and the comment scanner both look for in a block. Two widths:
// Block16, 16 bytes with SSE2, which every x86-64 processor has (or byte by
// byte elsewhere), and Block32, 32 bytes with AVX2, used only where the
// processor has it (Block32::Supported): its functions are compiled for
// AVX2 alone, so code that uses them must be too (textstream.h).
#pragma once

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// AVX2 code is built where the compiler can make functions for it beside
// the rest. Not in GCC's Windows builds: they do not align the stack for
// 32-byte values (GCC bug 54412), which spilling one would need.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__clang__) || defined(__GNUC__)) && \
    !(defined(_WIN32) && !defined(__clang__))
#define INCWRAP_BLOCK32 1
#include <immintrin.h>
#else
#define INCWRAP_BLOCK32 0
#endif

namespace blocks {

struct Block16 {
  static constexpr std::size_t kBytes = 16;
  static constexpr unsigned kAll = 0xFFFFu;

  // The bits below bit `n` of a block's bits, for any n.
  static unsigned BitsBelow(std::ptrdiff_t n) { return n <= 0 ? 0 : n >= 16 ? kAll : (1u << n) - 1; }

  // Where in the 16 bytes at `p` one of A, B, C and D stands.
  template <char A, char B, char C, char D = A>
  [[gnu::always_inline]] static unsigned Hits(const char* p) {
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

  // The 16 bytes at `from` to `to`, in one load and one store.
  [[gnu::always_inline]] static void Copy(char* to, const char* from) {
#if defined(__SSE2__)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
#else
    std::memcpy(to, from, 16);
#endif
  }

  // Hits<'#', '/', '"', '\''>, in two compares: '"' and '#', and "'" and
  // '/', differ in one bit each, so each pair is found with that bit set.
  [[gnu::always_inline]] static unsigned HashOrCodeBytes(const char* p) {
#if defined(__SSE2__)
    static_assert(('"' | 0x01) == '#' && ('\'' | 0x08) == '/');
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i quote_or_hash = _mm_cmpeq_epi8(_mm_or_si128(block, _mm_set1_epi8(0x01)), _mm_set1_epi8('#'));
    __m128i slash_or_apostrophe = _mm_cmpeq_epi8(_mm_or_si128(block, _mm_set1_epi8(0x08)), _mm_set1_epi8('/'));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(quote_or_hash, slash_or_apostrophe)));
#else
    return Hits<'#', '/', '"', '\''>(p);
#endif
  }
};

#if INCWRAP_BLOCK32
struct Block32 {
  static constexpr std::size_t kBytes = 32;
  static constexpr unsigned kAll = 0xFFFFFFFFu;

  // Whether this processor runs AVX2 code.
  static bool Supported() { return __builtin_cpu_supports("avx2"); }

  static unsigned BitsBelow(std::ptrdiff_t n) { return n <= 0 ? 0 : n >= 32 ? kAll : (1u << n) - 1; }

  // As Block16's, for 32 bytes. Not always_inline: the compilers inline
  // them only into AVX2 code, which is what must call them.
  template <char A, char B, char C, char D = A>
  [[gnu::target("avx2")]] static inline unsigned Hits(const char* p) {
    __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i hits = _mm256_cmpeq_epi8(block, _mm256_set1_epi8(A));
    if (B != A) hits = _mm256_or_si256(hits, _mm256_cmpeq_epi8(block, _mm256_set1_epi8(B)));
    if (C != A && C != B) hits = _mm256_or_si256(hits, _mm256_cmpeq_epi8(block, _mm256_set1_epi8(C)));
    if (D != A && D != B && D != C) hits = _mm256_or_si256(hits, _mm256_cmpeq_epi8(block, _mm256_set1_epi8(D)));
    return static_cast<unsigned>(_mm256_movemask_epi8(hits));
  }

  // The 32 bytes at `from` to `to`, in one load and one store (a copy by
  // memcpy takes two of each, as GCC tunes it).
  [[gnu::target("avx2")]] static inline void Copy(char* to, const char* from) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
  }

  [[gnu::target("avx2")]] static inline unsigned HashOrCodeBytes(const char* p) {
    __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i quote_or_hash = _mm256_cmpeq_epi8(_mm256_or_si256(block, _mm256_set1_epi8(0x01)), _mm256_set1_epi8('#'));
    __m256i slash_or_apostrophe =
        _mm256_cmpeq_epi8(_mm256_or_si256(block, _mm256_set1_epi8(0x08)), _mm256_set1_epi8('/'));
    return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_or_si256(quote_or_hash, slash_or_apostrophe)));
  }
};
#endif

// The 16-byte forms under their older names, for the scanner's look-ahead.
template <char A, char B, char C, char D = A>
[[gnu::always_inline]] inline unsigned HitsOf16(const char* p) {
  return Block16::Hits<A, B, C, D>(p);
}
inline unsigned BitsBelow(std::ptrdiff_t n) { return Block16::BitsBelow(n); }

}  // namespace blocks
