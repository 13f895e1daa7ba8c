// The walk over blocks of text that finds whole lines, the hot loop of the
// pass: it knows nothing of where the text comes from (TextStream::GetLines
// hands it its read buffer).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/blockbits.h"

namespace host::blockwalk {

// What the walk asks of its watcher, `watch`, which wants to see some bytes
// of the text, in order, so that most blocks of text cost it nothing:
// - `watch.Looker<Blocks>()`: a value `look` for which `look(block)` is
//   which of the Blocks::kBytes bytes at `block` it wants to see, as bits
//   (bit k for byte k), until the next Seen or LineEnds; asked once for
//   each block of the text;
// - `watch.Seen<Blocks>(at, line, limit)` at each of them (`line`: where
//   its line starts) returns where to look on from: past `at`, at most
//   `limit`, never past the newline that ends the line;
// - `watch.LookAgain<Blocks>(block, bits)` after each Seen: the bits for the
//   same block again where Seen changed what it wants to see, else `bits`;
// - `watch.WantsLineEnd()`: whether the line now read is to be shown whole
//   at its newline, by `watch.LineEnds(line)` (the line with its newline):
//   false ends the walk before the line;
// - `watch.Forget(line)` once, at the end of the walk, before `line`:
//   whatever `watch` read of the line (one too long for a piece, not whole
//   before `limit`, or ended by LineEnds) is to be forgotten.
// The walk never shows a byte at or past `limit`, never counts a newline
// there, and never takes a line longer than kPiece with its newline.

// One block looked at, and copied where kCopy: its newlines and the bytes
// `look` wants to see, but for those before `resume`, which the watcher
// has read already (past the end of a comment or literal read at once).
// The one body of both walks' loops. A function, not a lambda: what a
// lambda holds by reference is read again after each store of the copy,
// which cost 0.23 instructions per byte; handed in here it stays in
// registers.
struct BlockBits {
  unsigned newlines;
  unsigned marked;
};
template <bool kCopy, class Blocks, class Looking>
[[gnu::always_inline]] inline BlockBits LookAt(const char* block, const Looking& look, const char* resume, char* to) {
  BlockBits bits{Blocks::template Hits<'\n', '\n', '\n'>(block), look(block)};
  if (bits.marked != 0 && resume > block) bits.marked &= ~Blocks::BitsBelow(resume - block);
  if constexpr (kCopy) Blocks::Copy(to, block);
  return bits;
}

// The whole lines of [begin, limit) from `begin` on, up to the first one
// `watch` ends the walk at, one longer than kPiece with its newline, or one
// not whole before `limit`: returns where they end, `lines` counts them.
// With kCopy the text is written at `to`, each newline as CR LF, a little
// further than the lines reach: the caller takes what belongs to them.
// Stores reach twice a block past the lines written, loads a block past
// `limit`.
//
// Each block of Blocks::kBytes is looked at once, for its newlines and for
// the bytes `watch` wants, and copied in one move; each newline then puts a
// carriage return in its place and moves the rest of the block on by one.
// A block without a byte `watch` wants costs nothing more; the others are
// gone through byte shown by byte shown and newline by newline, in order.
template <bool kCopy, std::size_t kPiece, class Blocks, class Watch>
const char* WalkBlocks(const char* begin, const char* limit, char* to, long& lines, Watch& watch) {
  constexpr std::size_t kBytes = Blocks::kBytes;
  constexpr unsigned kNone = 64;  // no bit: past every bit of a block
  const char* line = begin;
  const char* resume = begin;  // `watch` has read the text before it
  long taken = 0;  // lines, counted here: the copy's stores could reach `lines`
  // The newlines and the bytes shown of one block, in the order they stand;
  // false where the run ends before `line`.
  auto one_by_one = [&](const char* block, unsigned newlines, unsigned marked) {
    marked &= ~Blocks::BitsBelow(resume - block);
    while ((newlines | marked) != 0) {
      unsigned newline_at = newlines != 0 ? static_cast<unsigned>(__builtin_ctz(newlines)) : kNone;
      unsigned mark_at = marked != 0 ? static_cast<unsigned>(__builtin_ctz(marked)) : kNone;
      if (mark_at <= newline_at) {
        const char* at = block + mark_at;
        if (at >= limit) return false;
        resume = watch.template Seen<Blocks>(at, line, limit);
        marked = watch.template LookAgain<Blocks>(block, marked) & ~Blocks::BitsBelow(resume - block);
        continue;
      }
      const char* end = block + newline_at;
      // Past the text, or a line GetLine hands on in pieces.
      if (end >= limit || end - line >= static_cast<std::ptrdiff_t>(kPiece)) return false;
      if (watch.WantsLineEnd() && !watch.LineEnds(std::string_view(line, static_cast<std::size_t>(end + 1 - line)))) {
        return false;
      }
      if constexpr (kCopy) {
        to[newline_at] = '\r';
        Blocks::Copy(to + newline_at + 1, end);
        ++to;
      }
      ++taken;
      line = end + 1;
      newlines &= newlines - 1;
    }
    return true;
  };
  // Up to `safe` a block lies wholly before `limit`, and no line that ends
  // in it is too long for a piece. Kept as a number, as it may lie before
  // the text or past the buffer.
  const auto address = [](const char* p) { return reinterpret_cast<std::uintptr_t>(p); };
  auto safe_for = [&](const char* start) {
    return std::min(address(limit) - kBytes, address(start) + kPiece - kBytes);
  };
  std::uintptr_t safe = safe_for(line);
  // A block without a byte to show, its lines short enough: its newlines,
  // each made CR LF in the copy.
  auto plain_block = [&](const char* block, unsigned newlines) {
    if (newlines == 0) return;
    line = block + (31 - __builtin_clz(newlines)) + 1;
    safe = safe_for(line);
    for (; newlines != 0; newlines &= newlines - 1) {
      if constexpr (kCopy) {
        unsigned at = static_cast<unsigned>(__builtin_ctz(newlines));
        to[at] = '\r';
        Blocks::Copy(to + at + 1, block + at);
        ++to;
      }
      ++taken;
    }
  };
  // What `watch` looks for is held here, where the stores of the copy
  // cannot change it, so that it stays in registers; taken again after each
  // block gone through one by one, the only place it changes.
  auto look = watch.template Looker<Blocks>();
  bool line_end_wanted = watch.WantsLineEnd();
  const char* block = begin;
  if constexpr (kBytes == 32) {
    // The common blocks in a loop of their own, which keeps the compares'
    // constants in registers: 0.08 instructions per byte fewer here, but
    // 0.24 more for the 16-byte walk (SSE2 makes each constant in several
    // instructions, again at each block gone through one by one).
    while (block < limit) {
      unsigned newlines = 0;
      unsigned marked = 0;
      for (;;) {
        BlockBits bits = LookAt<kCopy, Blocks>(block, look, resume, to);
        newlines = bits.newlines;
        marked = bits.marked;
        if (marked != 0 || line_end_wanted || address(block) > safe) break;
        plain_block(block, newlines);
        if constexpr (kCopy) to += kBytes;
        block += kBytes;
        if (block >= limit) break;
      }
      if (block >= limit) break;
      // Bytes to show, a line end to show, the end of the text, or a line
      // that may be too long.
      if (!one_by_one(block, newlines, marked)) break;
      safe = safe_for(line);
      look = watch.template Looker<Blocks>();
      line_end_wanted = watch.WantsLineEnd();
      if constexpr (kCopy) to += kBytes;
      block += kBytes;
    }
  } else {
    for (; block < limit; block += kBytes) {
      BlockBits bits = LookAt<kCopy, Blocks>(block, look, resume, to);
      unsigned newlines = bits.newlines;
      unsigned marked = bits.marked;
      if (marked == 0 && !line_end_wanted && address(block) <= safe) {
        plain_block(block, newlines);
      } else {
        if (!one_by_one(block, newlines, marked)) break;
        safe = safe_for(line);
        look = watch.template Looker<Blocks>();
        line_end_wanted = watch.WantsLineEnd();
      }
      if constexpr (kCopy) to += kBytes;
    }
  }
  lines += taken;
  // The run ends before `line`: whatever `watch` read of it is forgotten.
  watch.Forget(line);
  return line;
}

// The walks over blocks of text there are: 16 bytes at a time (SSE2, or
// byte by byte without it), or 32 (AVX2, where the processor has it). Both
// find the same lines and show the same bytes.
enum class Walk { k16, k32 };

// The widest walk this processor runs.
inline Walk FastestWalk() {
#if INCWRAP_BLOCK32
  if (blocks::Block32::Supported()) return Walk::k32;
#endif
  return Walk::k16;
}

// Whether this build and processor run `walk`.
inline bool Runs(Walk walk) { return walk == Walk::k16 || FastestWalk() == Walk::k32; }

#if INCWRAP_BLOCK32
// The 32-byte walk, compiled for AVX2 with all it calls inline; called only
// where the processor has AVX2.
template <bool kCopy, std::size_t kPiece, class Watch>
[[gnu::target("avx2"), gnu::flatten]] const char* WalkBlocks32(const char* begin, const char* limit, char* to,
                                                                long& lines, Watch& watch) {
  return WalkBlocks<kCopy, kPiece, blocks::Block32>(begin, limit, to, lines, watch);
}
#endif

// The 16-byte walk, with all it calls inline as the 32-byte one.
template <bool kCopy, std::size_t kPiece, class Watch>
[[gnu::flatten]] const char* WalkBlocks16(const char* begin, const char* limit, char* to, long& lines,
                                          Watch& watch) {
  return WalkBlocks<kCopy, kPiece, blocks::Block16>(begin, limit, to, lines, watch);
}

// The walk `walk` (Runs(walk)).
template <bool kCopy, std::size_t kPiece, class Watch>
const char* WalkBlocksBy(Walk walk, const char* begin, const char* limit, char* to, long& lines, Watch& watch) {
#if INCWRAP_BLOCK32
  if (walk == Walk::k32) return WalkBlocks32<kCopy, kPiece>(begin, limit, to, lines, watch);
#endif
  (void)walk;
  return WalkBlocks16<kCopy, kPiece>(begin, limit, to, lines, watch);
}

}  // namespace host::blockwalk
