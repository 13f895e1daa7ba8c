// Text streams over the files the program reads and writes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/blockbits.h"
#include "host/context.h"
#include "host/fileops.h"
#include "host/internal/bytebuffer.h"
#include "host/internal/hostio.h"

namespace host {

namespace textstream {

// The walks over blocks of text GetLines can take: 16 bytes at a time
// (SSE2, or byte by byte without it), or 32 (AVX2, where the processor has
// it). Both find the same lines and show the same bytes.
enum class Walk { k16, k32 };

// The widest walk this processor runs, asked once for each stream.
inline Walk FastestWalk() {
#if INCWRAP_BLOCK32
  if (blocks::Block32::Supported()) return Walk::k32;
#endif
  return Walk::k16;
}

// Whether this build and processor run `walk`.
inline bool Runs(Walk walk) { return walk == Walk::k16 || FastestWalk() == Walk::k32; }

}  // namespace textstream

// A text stream as on DOS, where any byte may be data: reading drops a
// carriage return only where a newline follows it, and a Ctrl-Z ends the text
// only where nothing but Ctrl-Z bytes follow it (the end-of-file mark of DOS
// editors); every other carriage return and Ctrl-Z is read as it is. Writing
// puts a carriage return before each newline.
class TextStream {
 public:
  static constexpr std::size_t kLinePiece = 254;

  // Regular files only, or a symbolic link to one: a missing file, a
  // directory, a FIFO or a device does not open, and never blocks.
  static std::unique_ptr<TextStream> OpenForReading(const std::string& path);
  // The same for a file findfirst has listed as ordinary, under the very name
  // the search gave (its directory found as for a file the program creates),
  // never through a symbolic link.
  static std::unique_ptr<TextStream> OpenListedForReading(Context& context, const std::string& path);
  // The same at the exact path, but through a symbolic link there to a
  // regular file.
  static std::unique_ptr<TextStream> OpenExactForReading(Context& context, const std::string& path);

  // Both files hold the same bytes, read from their starts through the files
  // already open, whatever either stream has read; false after a read error.
  static bool SameBytes(const TextStream& a, const TextStream& b);
  // Always a new file, on Linux readable and writable by its owner alone
  // until KeepPermissionsOf: a regular file or symbolic link at the path is
  // removed first, never written through; anything else there makes it fail.
  // With `replace_existing` false, anything at the path makes it fail. An
  // interruption of the run removes it (RemoveOnInterrupt, signals.h).
  // `like`, where given, is the file whose permissions it is to take: on
  // Linux it is made with its permission bits at once where those let no
  // one read it who may not read `like` (the same owner and group, no
  // access list or other attribute on either, no set-ID bits).
  static std::unique_ptr<TextStream> OpenForWriting(Context& context, const std::string& path,
                                                    bool replace_existing = true, const TextStream* like = nullptr);

  ~TextStream();
  TextStream(const TextStream&) = delete;
  TextStream& operator=(const TextStream&) = delete;

  // Reads up to and with the next newline, at most kLinePiece characters.
  // False at the end of the text or after a read error (see ReadFailed).
  bool GetLine(std::string& line);
  // The same, handed on where it lies: in the read buffer, where the text
  // there is the line as read, else in a copy the stream keeps. The view
  // stays valid until the stream calls the hook given to OnLinesMoving, which
  // it does before its buffer or its copy changes.
  bool GetLine(std::string_view& line) {
    // The common line, whole in the buffer, is taken here without a call.
    std::size_t unread = std::min(in_end_ - in_begin_, kLinePiece);
    if (unread == 0) return GetLineMoving(line);
    char* text = in_.data() + in_begin_;
    const void* found = std::memchr(text, '\n', unread);
    std::size_t span = kLinePiece;
    if (found != nullptr) {
      span = static_cast<std::size_t>(static_cast<const char*>(found) - text) + 1;
    } else if (unread < kLinePiece) {
      return GetLineMoving(line);
    }
    std::size_t end = in_begin_ + span;
    if (end > plain_end_) {
      if (!TakeLineEnd(end, found != nullptr)) return GetLineMoving(line);
      if (end > plain_end_) --span;  // a carriage return was dropped
    }
    line = std::string_view(text, span);
    in_begin_ = end;
    return true;
  }
  // A run of whole lines from the read position on, for a pass that copies
  // most lines as they are: each lies in the buffer as read (no carriage
  // return, no Ctrl-Z), ends in a newline and is at most kLinePiece
  // characters long with it, so that GetLine would hand each on whole. With
  // `out`, the run is written there, each newline as CR LF. The run is a view
  // as GetLine's are; `lines`: how many it holds. It ends where the buffer's
  // whole plain lines end: GetLine goes on from there.
  //
  // Only the bytes the pass wants to see are shown to it, in order, so that
  // most blocks of text cost it nothing:
  // - `watch.Looker<Blocks>()`: a value `look` for which `look(block)` is
  //   which of the Blocks::kBytes bytes at `block` it wants to see, as bits
  //   (bit k for byte k), until the next Seen or LineEnds; asked once for
  //   each block of the text (Blocks: blocks::Block16 or Block32, the
  //   walk's);
  // - `watch.Seen<Blocks>(at, line, limit)` at each of them (`line`: where
  //   its line starts) returns where to look on from: past `at`, at most
  //   `limit`, never past the newline that ends the line;
  // - `watch.LookAgain<Blocks>(block, bits)` after each Seen: the bits for the same
  //   block again where Seen changed what it wants to see, else `bits`;
  // - `watch.LineEnds(line)` at the newline of a line, where
  //   `watch.WantsLineEnd()` after the bytes of the line shown: false ends
  //   the run before the line;
  // - `watch.Forget(line)` at the end of the run, before `line`: whatever
  //   `watch` read of the line (one too long for a piece, not whole in the
  //   buffer, or ended by LineEnds) is to be forgotten.
  template <class Watch>
  std::string_view GetLines(TextStream* out, long& lines, Watch& watch);
  // The walk GetLines takes (textstream::Walk): the fastest by default; a
  // test has it take each that runs here.
  void UseWalk(textstream::Walk walk) { walk_ = walk; }
  // After GetLines wrote to this stream: false when the text could not be
  // written.
  bool FlushWhenFull() { return out_used_ < hostio::kStreamBuffer || Flush(); }
  // The hook for GetLine's views: whoever keeps them takes copies here.
  void OnLinesMoving(std::function<void()> hook) { lines_moving_ = std::move(hook); }
  // Reads the whole line, up to and with the next newline, whatever its
  // length: the support files are read this way, the input files in pieces.
  bool GetWholeLine(std::string& line);
  bool ReadFailed() const { return read_failed_; }
  // For a reader that notices a file grown meanwhile by its state afterwards
  // (against StateWhenOpened): the reading ends without one more read
  // that only finds the end, where a read that came short ends exactly at
  // the size the file had when opened. A file longer than that is read on to
  // its end as ever.
  void EndAtSizeWhenOpened() { end_at_opened_size_ = opened_ && opened_->size > 0; }

  // A stream that reads this stream's file again from its start through the
  // file already open, never through its path, which may name another file
  // by now; this stream reads on where it was. It must not outlive this one.
  std::unique_ptr<TextStream> ReadAgain() const;

  // The file's bytes as they stand, carriage returns and Ctrl-Z included,
  // from `offset` on, read through the file already open whatever this
  // stream has read: as read(2), the count, 0 at the end, less than 0 on an
  // error.
  long ReadBytesAt(char* buffer, std::size_t size, long long offset) const;

  // The file's identity, size and change time as they are now (fileops.h).
  std::optional<FileState> State() const;
  // The same as they were when the file was opened for reading.
  std::optional<FileState> StateWhenOpened() const { return opened_; }

  // False when the stream could not take the line; being buffered, a failure
  // may show on a later line than the one that caused it.
  bool PutLine(std::string_view line);
  // The same for a line as GetLine hands it on, which holds no newline but
  // its last character.
  bool PutLineAsRead(std::string_view line) {
    // Room for a line as read and its carriage return, checked once here.
    if (out_.size() < out_used_ + kLinePiece + 1 || file_ == hostio::kNoFile || write_failed_ || line.size() > kLinePiece) {
      return PutLineAsReadSlowly(line);
    }
    std::size_t text = line.size();
    bool newline = text > 0 && line[text - 1] == '\n';
    if (newline) --text;
    char* out = out_.data() + out_used_;
    std::memcpy(out, line.data(), text);
    out += text;
    if (newline) {
      *out++ = '\r';
      *out++ = '\n';
    }
    out_used_ = static_cast<std::size_t>(out - out_.data());
    return out_used_ < hostio::kStreamBuffer || Flush();
  }

  // Gives this file at once, before any text, the permissions, owner and
  // group where allowed, access control list and extended attributes of the
  // file `source` reads (hostio::GiveAttributesOf), and the permissions once
  // more on Close, after the last write, which clears set-ID bits.
  void KeepPermissionsOf(const TextStream& source);

  // False when the last buffered text could not be written.
  bool Close();

 private:
  // `mode`, `uid`, `gid`: the permissions of a file opened for reading.
  explicit TextStream(hostio::File file, unsigned long mode = 0, unsigned long uid = 0, unsigned long gid = 0)
      : file_(file), mode_(mode), uid_(uid), gid_(gid) {}
  static std::unique_ptr<TextStream> OpenRegular(const std::string& host);
  // Linux: opens the regular file `name` in the open folder `folder`.
  static std::unique_ptr<TextStream> OpenedAt(int folder, const std::string& name, int flags);
  bool Fill();
  bool GetLineInPieces(std::string& line);
  bool GetLineMoving(std::string_view& line);
  bool TakeLineEnd(std::size_t end, bool newline);
  bool PlainTextAhead();
  bool RoomForLines(std::size_t text);
  bool PutLineAsReadSlowly(std::string_view line);
  std::size_t NextByte(char c, std::size_t& at);
  void TakeCarriageReturn(std::string& line);
  void TakeCtrlZRun();
  bool Flush();

  hostio::File file_;
  bool owns_file_ = true;
  long long read_at_ = -1;  // where reads at an offset of their own go on; -1: none
  long long bytes_read_ = 0;  // by the reads from the file's position
  bool end_at_opened_size_ = false;
  bool last_read_short_ = false;
  // Bytes past the text read, so that a block of the widest walk can be
  // loaded from any place in it.
  static constexpr std::size_t kSlack = 32;
  ByteBuffer in_;  // read ahead: in_[in_begin_, in_end_) is unread
  std::size_t in_begin_ = 0;
  std::size_t in_end_ = 0;
  std::size_t ctrl_z_data_ = 0;  // Ctrl-Z bytes read as data, not yet handed on
  // Where in in_ the next carriage return and Ctrl-Z are (see NextByte).
  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
  std::size_t cr_at_ = kUnknown, ctrl_z_at_ = kUnknown;
  // in_[in_begin_, plain_end_) holds no carriage return or Ctrl-Z, and no
  // Ctrl-Z bytes wait before it: lines there are taken as they are.
  std::size_t plain_end_ = 0;
  bool at_end_ = false;
  bool read_failed_ = false;
  std::string piece_;  // the line handed on when it is not in in_ as read
  std::function<void()> lines_moving_;
  // The permissions of a file read, or to give on Close.
  unsigned long mode_ = 0, uid_ = 0, gid_ = 0;
  // A file read: its state when opened. A file written: its own
  // permissions and owner as they are.
  std::optional<FileState> opened_;
  hostio::Owner own_;
  bool permissions_from_ = false;
  ByteBuffer out_;  // out_[0, out_used_) is written text not yet handed to the system
  std::size_t out_used_ = 0;
  bool write_failed_ = false;
  textstream::Walk walk_ = textstream::FastestWalk();
};

namespace textstream {

// The whole lines of [begin, limit) from `begin` on, up to the first one
// `watch` ends the run at, one too long for a piece, or one not whole
// before `limit`: returns where they end, `lines` counts them. The bytes
// `watch` wants are shown to it (see TextStream::GetLines). With kCopy the
// text is written at `to`, each newline as CR LF, a little further than the
// lines reach: the caller takes what belongs to them. Stores reach twice a
// block past the lines written, loads a block past `limit`.
//
// Each block of Blocks::kBytes is looked at once, for its newlines and for
// the bytes `watch` wants, and copied in one move; each newline then puts a
// carriage return in its place and moves the rest of the block on by one.
// A block without a byte `watch` wants costs nothing more; the others are
// gone through byte shown by byte shown and newline by newline, in order.
template <bool kCopy, class Blocks, class Watch>
const char* WalkLines(const char* begin, const char* limit, char* to, long& lines, Watch& watch) {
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
      if (end >= limit || end - line >= static_cast<std::ptrdiff_t>(TextStream::kLinePiece)) return false;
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
    return std::min(address(limit) - kBytes, address(start) + TextStream::kLinePiece - kBytes);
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
        newlines = Blocks::template Hits<'\n', '\n', '\n'>(block);
        marked = look(block);
        // Bytes `watch` has read already, past the end of a comment or
        // literal read at once, are not shown again.
        if (marked != 0 && resume > block) marked &= ~Blocks::BitsBelow(resume - block);
        if constexpr (kCopy) Blocks::Copy(to, block);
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
      unsigned newlines = Blocks::template Hits<'\n', '\n', '\n'>(block);
      unsigned marked = look(block);
      if (marked != 0 && resume > block) marked &= ~Blocks::BitsBelow(resume - block);
      if constexpr (kCopy) Blocks::Copy(to, block);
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

#if INCWRAP_BLOCK32
// The 32-byte walk, compiled for AVX2 with all it calls inline; called only
// where the processor has AVX2.
template <bool kCopy, class Watch>
[[gnu::target("avx2"), gnu::flatten]] const char* WalkLines32(const char* begin, const char* limit, char* to,
                                                               long& lines, Watch& watch) {
  return WalkLines<kCopy, blocks::Block32>(begin, limit, to, lines, watch);
}
#endif

// The 16-byte walk, with all it calls inline as the 32-byte one.
template <bool kCopy, class Watch>
[[gnu::flatten]] const char* WalkLines16(const char* begin, const char* limit, char* to, long& lines, Watch& watch) {
  return WalkLines<kCopy, blocks::Block16>(begin, limit, to, lines, watch);
}

// The walk `walk` (Runs(walk)).
template <bool kCopy, class Watch>
const char* WalkLinesBy(Walk walk, const char* begin, const char* limit, char* to, long& lines, Watch& watch) {
#if INCWRAP_BLOCK32
  if (walk == Walk::k32) return WalkLines32<kCopy>(begin, limit, to, lines, watch);
#endif
  (void)walk;
  return WalkLines16<kCopy>(begin, limit, to, lines, watch);
}

}  // namespace textstream

template <class Watch>
std::string_view TextStream::GetLines(TextStream* out, long& lines, Watch& watch) {
  lines = 0;
  if (!PlainTextAhead()) return {};
  const char* begin = in_.data() + in_begin_;
  const char* limit = in_.data() + plain_end_;
  const char* end = begin;
  if (out == nullptr) {
    end = textstream::WalkLinesBy<false>(walk_, begin, limit, nullptr, lines, watch);
  } else {
    if (!out->RoomForLines(plain_end_ - in_begin_)) return {};
    end = textstream::WalkLinesBy<true>(walk_, begin, limit, out->out_.data() + out->out_used_, lines, watch);
    // Each newline became two bytes.
    out->out_used_ += static_cast<std::size_t>(end - begin) + static_cast<std::size_t>(lines);
  }
  in_begin_ += static_cast<std::size_t>(end - begin);
  return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

}  // namespace host
