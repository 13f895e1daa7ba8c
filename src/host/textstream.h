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

#include "host/blockwalk.h"
#include "host/context.h"
#include "host/fileops.h"
#include "host/internal/bytebuffer.h"
#include "host/internal/hostio.h"

namespace host {

// The bytes of an open file kept elsewhere than on the host's disk: a file
// system in memory hands its files to TextStream through this, so that the
// text rules run on them as on the host's files.
class FileBytes {
 public:
  virtual ~FileBytes() = default;
  // As hostio::ReadAt: the count read, 0 at the end, less than 0 on an error.
  virtual long ReadAt(char* buffer, std::size_t size, long long offset) = 0;
  // Adds bytes at the end: the count, -1 on an error.
  virtual long Write(const char* data, std::size_t size) = 0;
  // The file's identity, size and change time as they are now.
  virtual std::optional<FileState> State() = 0;
};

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
  // access list or other attribute on either, no set-ID bits). `former`,
  // where given, is the file at the path that may be replaced, as it was
  // when looked at: any other stays (RemoveExactIfStill, links.h).
  static std::unique_ptr<TextStream> OpenForWriting(Context& context, const std::string& path,
                                                    bool replace_existing = true, const TextStream* like = nullptr,
                                                    const FileState* former = nullptr);

  // A stream over `bytes`, read from their start and written at their end:
  // what a file system other than the host's opens (FileBytes). Its
  // permissions are no one's: KeepPermissionsOf gives it nothing.
  static std::unique_ptr<TextStream> Over(std::shared_ptr<FileBytes> bytes);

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
  // whole plain lines end: GetLine goes on from there. Only the bytes
  // `watch` wants to see are shown to it, as blockwalk::WalkBlocks says.
  template <class Watch>
  std::string_view GetLines(TextStream* out, long& lines, Watch& watch);
  // The walk GetLines takes (blockwalk::Walk): the fastest by default; a
  // test has it take each that runs here.
  void UseWalk(blockwalk::Walk walk) { walk_ = walk; }
  // After GetLines wrote to this stream: false when the text could not be
  // written.
  bool FlushWhenFull() { return out_used_ < hostio::kStreamBuffer || FlushFull(); }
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
  // Text whose newlines are CR LF already, written as it stands.
  bool PutText(std::string_view text);
  // The same for a line as GetLine hands it on, which holds no newline but
  // its last character.
  bool PutLineAsRead(std::string_view line) {
    // Room for a line as read and its carriage return, checked once here.
    if (out_.size() < out_used_ + kLinePiece + 1 || !open_ || write_failed_ || line.size() > kLinePiece) {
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
    return out_used_ < hostio::kStreamBuffer || FlushFull();
  }

  // A writer that may take back the last text it put (TakeBack): the last
  // `bytes` bytes written, as they lie in the file, stay in the buffer when
  // it is handed to the system, until Close.
  void KeepBack(std::size_t bytes) { keep_back_ = bytes; }
  // Takes back the last `bytes` bytes written, as they lie in the file (a
  // carriage return before each newline): false where they are no longer
  // all in the buffer, which KeepBack rules out while writing succeeds.
  bool TakeBack(std::size_t bytes) {
    if (write_failed_ || bytes > out_used_) return false;
    out_used_ -= bytes;
    return true;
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
      : file_(file), open_(file != hostio::kNoFile), mode_(mode), uid_(uid), gid_(gid) {}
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
  // Flush for a full buffer: all but what KeepBack asks to keep.
  bool FlushFull();
  // The file's own I/O: the host's, or the bytes it is over.
  long WriteBytes(const char* data, std::size_t size);
  bool CloseFile();

  hostio::File file_;
  // A stream over bytes other than the host's file has them here, and no
  // file_. Open until Close, over either.
  std::shared_ptr<FileBytes> bytes_;
  bool open_ = false;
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
  std::size_t keep_back_ = 0;  // KeepBack
  bool write_failed_ = false;
  blockwalk::Walk walk_ = blockwalk::FastestWalk();
};

template <class Watch>
std::string_view TextStream::GetLines(TextStream* out, long& lines, Watch& watch) {
  lines = 0;
  if (!PlainTextAhead()) return {};
  const char* begin = in_.data() + in_begin_;
  const char* limit = in_.data() + plain_end_;
  const char* end = begin;
  if (out == nullptr) {
    end = blockwalk::WalkBlocksBy<false, kLinePiece>(walk_, begin, limit, nullptr, lines, watch);
  } else {
    if (!out->RoomForLines(plain_end_ - in_begin_)) return {};
    end = blockwalk::WalkBlocksBy<true, kLinePiece>(walk_, begin, limit, out->out_.data() + out->out_used_, lines, watch);
    // Each newline became two bytes.
    out->out_used_ += static_cast<std::size_t>(end - begin) + static_cast<std::size_t>(lines);
  }
  in_begin_ += static_cast<std::size_t>(end - begin);
  return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

}  // namespace host
