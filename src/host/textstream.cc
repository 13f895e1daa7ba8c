// The text rules of the DOS streams, the same on every host; the bytes come
// and go through the host's plain file I/O (hostio.h).
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/textstream.h"
#include "host/internal/hostio.h"

namespace host {

namespace {

constexpr char kCtrlZ = 0x1A;

}  // namespace

void TextStream::KeepPermissionsOf(const TextStream& source) {
  permissions_from_ = true;
  mode_ = source.mode_;
  uid_ = source.uid_;
  gid_ = source.gid_;
  if (file_ != hostio::kNoFile && source.file_ != hostio::kNoFile) {
    hostio::GiveAttributesOf(file_, own_, source.file_, hostio::Owner{mode_, uid_, gid_});
  }
}

std::unique_ptr<TextStream> TextStream::Over(std::shared_ptr<FileBytes> bytes) {
  std::unique_ptr<TextStream> stream(new TextStream(hostio::kNoFile));
  stream->opened_ = bytes->State();
  stream->bytes_ = std::move(bytes);
  stream->open_ = true;
  // Read at offsets of its own: the bytes have no position.
  stream->read_at_ = 0;
  return stream;
}

TextStream::~TextStream() {
  if (!open_ || !owns_file_) return;
  Flush();
  CloseFile();
}

std::unique_ptr<TextStream> TextStream::ReadAgain() const {
  if (!open_) return nullptr;
  std::unique_ptr<TextStream> again(new TextStream(file_));
  again->bytes_ = bytes_;
  again->open_ = true;
  again->owns_file_ = false;
  again->read_at_ = 0;
  return again;
}

long TextStream::ReadBytesAt(char* buffer, std::size_t size, long long offset) const {
  if (!open_) return -1;
  if (bytes_) return bytes_->ReadAt(buffer, size, offset);
  return hostio::ReadAt(file_, buffer, size, offset);
}

long TextStream::WriteBytes(const char* data, std::size_t size) {
  if (bytes_) return bytes_->Write(data, size);
  return hostio::Write(file_, data, size);
}

bool TextStream::CloseFile() {
  if (bytes_) {
    bytes_.reset();
    return true;
  }
  return hostio::Close(file_);
}

bool TextStream::SameBytes(const TextStream& a, const TextStream& b) {
  if (!a.open_ || !b.open_) return false;
  // Each read fills what is compared: nothing is zeroed first.
  ByteBuffer left, right;
  left.resize(hostio::kStreamBuffer);
  right.resize(hostio::kStreamBuffer);
  for (long long offset = 0;;) {
    long got = a.ReadBytesAt(left.data(), left.size(), offset);
    if (got < 0) return false;
    if (got == 0) {
      char extra;
      return b.ReadBytesAt(&extra, 1, offset) == 0;
    }
    // As much of b, in as many reads as it takes.
    long have = 0;
    while (have < got) {
      long more = b.ReadBytesAt(right.data() + have, static_cast<std::size_t>(got - have), offset + have);
      if (more <= 0) return false;
      have += more;
    }
    if (std::memcmp(left.data(), right.data(), static_cast<std::size_t>(got)) != 0) return false;
    offset += got;
  }
}

// Where the next byte `c` of the unread text is, or in_end_: found once per
// read buffer, not once per line, and found again only when passed.
std::size_t TextStream::NextByte(char c, std::size_t& at) {
  if (at == kUnknown || at < in_begin_) {
    const void* found = std::memchr(in_.data() + in_begin_, c, in_end_ - in_begin_);
    at = found == nullptr ? in_end_ : static_cast<std::size_t>(static_cast<const char*>(found) - in_.data());
  }
  return at;
}

// Reads more text after the unread part; false at the end or on an error.
bool TextStream::Fill() {
  cr_at_ = ctrl_z_at_ = kUnknown;
  plain_end_ = 0;
  if (in_.empty()) {
    in_.resize(hostio::kStreamBuffer + kSlack);
    std::memset(in_.data(), 0, kSlack);
  }
  if (in_begin_ > 0) {
    std::memmove(in_.data(), in_.data() + in_begin_, in_end_ - in_begin_);
    in_end_ -= in_begin_;
    in_begin_ = 0;
  }
  std::size_t room = in_.size() - kSlack - in_end_;
  // The read after one that came short exactly at the size the file had
  // when opened would only find the end (EndAtSizeWhenOpened).
  if (end_at_opened_size_ && last_read_short_ && bytes_read_ == opened_->size) return false;
  long got = read_at_ < 0 ? hostio::Read(file_, in_.data() + in_end_, room)
                          : ReadBytesAt(in_.data() + in_end_, room, read_at_);
  if (got > 0) {
    if (read_at_ >= 0) read_at_ += got;
    bytes_read_ += got;
    // A full read may have more behind it whatever the size said.
    last_read_short_ = static_cast<std::size_t>(got) < room;
    // A short read is not taken for the end: some file systems give less
    // than asked in the middle of a file. Only a read of nothing ends it.
    in_end_ += static_cast<std::size_t>(got);
    // A block may load up to kSlack bytes past the text: zeros, not
    // whatever the memory held before.
    std::memset(in_.data() + in_end_, 0, kSlack);
    return true;
  }
  if (got < 0) read_failed_ = true;
  return false;
}

// At a carriage return: dropped where a newline follows, else data.
void TextStream::TakeCarriageReturn(std::string& line) {
  if (in_end_ - in_begin_ < 2) Fill();
  if (read_failed_) return;
  bool before_newline = in_end_ - in_begin_ >= 2 && in_[in_begin_ + 1] == '\n';
  if (!before_newline) line.push_back('\r');
  ++in_begin_;
}

// At a Ctrl-Z: the run of them ends the text where the file ends with it,
// else it is data. Only its length is kept, so any run fits.
void TextStream::TakeCtrlZRun() {
  std::size_t run = 0;
  for (;;) {
    while (in_begin_ < in_end_ && in_[in_begin_] == kCtrlZ) {
      ++in_begin_;
      ++run;
    }
    if (in_begin_ < in_end_) break;
    if (!Fill()) {
      at_end_ = true;
      return;
    }
  }
  ctrl_z_data_ = run;
}

// Where the text before the newline at `end` is not plain: taken as it is
// where only a carriage return right before the newline stands in the way.
bool TextStream::TakeLineEnd(std::size_t end, bool newline) {
  if (ctrl_z_data_ != 0 || !open_ || at_end_ || read_failed_) return false;
  std::size_t cr = NextByte('\r', cr_at_);
  plain_end_ = std::min(cr, NextByte(kCtrlZ, ctrl_z_at_));
  if (end <= plain_end_) return true;
  if (!newline || plain_end_ != end - 2 || cr != end - 2) return false;
  // The newline takes the carriage return's place: the line stays in place.
  in_[end - 2] = '\n';
  return true;
}

// Whether plain text (see plain_end_) follows the read position, for
// GetLines; finds where it ends.
bool TextStream::PlainTextAhead() {
  if (ctrl_z_data_ != 0 || !open_ || at_end_ || read_failed_ || in_begin_ == in_end_) return false;
  plain_end_ = std::min(NextByte('\r', cr_at_), NextByte(kCtrlZ, ctrl_z_at_));
  return plain_end_ > in_begin_;
}

// Room in the write buffer for `text` bytes of lines as read, each newline
// made CR LF, and the 32 bytes GetLines may store past them.
bool TextStream::RoomForLines(std::size_t text) {
  if (!open_ || write_failed_) return false;
  std::size_t most = out_used_ + 2 * text + 2 * kSlack;
  // Not a little at a time, each growth copying what the buffer holds; but
  // not at once to a whole buffer's worth either: the read and write
  // buffers of a small file, freed together at its end, would be more than
  // the C library keeps, and each file would ask the system for memory.
  if (out_.size() < most) out_.resize(std::max(most, hostio::kStreamBuffer / 2));
  return true;
}

bool TextStream::GetLineMoving(std::string_view& line) {
  if (lines_moving_) lines_moving_();
  bool got = GetLineInPieces(piece_);
  line = piece_;
  return got;
}

bool TextStream::GetLine(std::string& line) {
  std::string_view view;
  bool got = GetLine(view);
  line.assign(view);
  return got;
}

bool TextStream::GetWholeLine(std::string& line) {
  if (!GetLine(line)) return false;
  std::string piece;
  while (line.back() != '\n' && GetLine(piece)) line += piece;
  return !read_failed_;
}

bool TextStream::GetLineInPieces(std::string& line) {
  line.clear();
  if (!open_) return false;
  while (line.size() < kLinePiece && !at_end_ && !read_failed_) {
    if (ctrl_z_data_ > 0) {
      std::size_t count = std::min(ctrl_z_data_, kLinePiece - line.size());
      line.append(count, kCtrlZ);
      ctrl_z_data_ -= count;
      continue;
    }
    if (in_begin_ == in_end_ && !Fill()) {
      at_end_ = true;
      break;
    }
    const char* text = in_.data() + in_begin_;
    std::size_t span = std::min(in_end_ - in_begin_, kLinePiece - line.size());
    const void* newline = std::memchr(text, '\n', span);
    if (newline != nullptr) span = static_cast<std::size_t>(static_cast<const char*>(newline) - text) + 1;
    // Up to the first carriage return or Ctrl-Z, the text is taken as it is.
    std::size_t special = std::min(NextByte('\r', cr_at_), NextByte(kCtrlZ, ctrl_z_at_));
    std::size_t plain = std::min(span, special - in_begin_);
    line.append(text, plain);
    in_begin_ += plain;
    if (plain == span) {
      if (newline != nullptr) break;
    } else if (text[plain] == '\r') {
      TakeCarriageReturn(line);
    } else {
      TakeCtrlZRun();
    }
  }
  // A read error never hands on a line: the caller must not take a partial
  // text for a whole one.
  if (read_failed_) {
    at_end_ = true;
    return false;
  }
  return !line.empty();
}

// Hands the buffered text to the system; a failure sticks to the stream.
bool TextStream::Flush() {
  std::size_t done = 0;
  while (done < out_used_ && !write_failed_) {
    long put = WriteBytes(out_.data() + done, out_used_ - done);
    if (put > 0) {
      done += static_cast<std::size_t>(put);
    } else {
      write_failed_ = true;
    }
  }
  out_used_ = 0;
  return !write_failed_;
}

bool TextStream::FlushFull() {
  std::size_t kept = std::min(keep_back_, out_used_);
  if (kept == 0) return Flush();
  std::size_t used = out_used_;
  out_used_ = used - kept;
  bool written = Flush();
  std::memmove(out_.data(), out_.data() + used - kept, kept);
  out_used_ = kept;
  return written;
}

bool TextStream::PutLine(std::string_view line) {
  if (!open_ || write_failed_) return false;
  // A long text goes a buffer's worth at a time, so that the buffer stays small.
  if (line.size() > hostio::kStreamBuffer) {
    for (std::size_t at = 0; at < line.size(); at += hostio::kStreamBuffer) {
      if (!PutLine(line.substr(at, hostio::kStreamBuffer))) return false;
    }
    return true;
  }
  // Room for the worst case, every byte a newline, so that the copy needs no
  // checks; the buffer keeps its size from line to line.
  std::size_t most = out_used_ + 2 * line.size();
  if (out_.size() < most) out_.resize(most);
  char* out = out_.data() + out_used_;
  const char* text = line.data();
  const char* stop = text + line.size();
  while (text != stop) {
    const char* newline = static_cast<const char*>(std::memchr(text, '\n', static_cast<std::size_t>(stop - text)));
    std::size_t length = static_cast<std::size_t>((newline == nullptr ? stop : newline) - text);
    std::memcpy(out, text, length);
    out += length;
    text += length;
    if (newline == nullptr) break;
    *out++ = '\r';
    *out++ = '\n';
    ++text;
  }
  out_used_ = static_cast<std::size_t>(out - out_.data());
  if (out_used_ >= hostio::kStreamBuffer) return FlushFull();
  return true;
}

bool TextStream::PutText(std::string_view text) {
  if (!open_ || write_failed_) return false;
  if (text.size() > hostio::kStreamBuffer) {
    for (std::size_t at = 0; at < text.size(); at += hostio::kStreamBuffer) {
      if (!PutText(text.substr(at, hostio::kStreamBuffer))) return false;
    }
    return true;
  }
  if (out_.size() < out_used_ + text.size()) out_.resize(out_used_ + text.size());
  std::memcpy(out_.data() + out_used_, text.data(), text.size());
  out_used_ += text.size();
  if (out_used_ >= hostio::kStreamBuffer) return Flush();
  return true;
}

bool TextStream::PutLineAsReadSlowly(std::string_view line) {
  if (!open_ || write_failed_) return false;
  // Room for any line as read below the point where the buffer is flushed.
  std::size_t room = std::max(out_used_, hostio::kStreamBuffer) + kLinePiece + 1;
  if (out_.size() < room) out_.resize(room);
  if (line.size() > kLinePiece) return PutLine(line);
  return PutLineAsRead(line);
}

bool TextStream::Close() {
  plain_end_ = 0;
  if (!open_) return true;
  open_ = false;
  if (!owns_file_) {
    file_ = hostio::kNoFile;
    bytes_.reset();
    return true;
  }
  bool written = Flush();
  if (written && !opened_) hostio::StartWriteback(file_);  // a file made here: a work file
  // After the last write, which would clear set-ID bits again.
  if (permissions_from_ && file_ != hostio::kNoFile) {
    hostio::GiveOwnerAndMode(file_, own_, hostio::Owner{mode_, uid_, gid_});
  }
  written &= CloseFile();
  file_ = hostio::kNoFile;
  return written;
}

std::optional<FileState> TextStream::State() const {
  if (bytes_) return bytes_->State();
  return StateOfOpen(file_);
}

}  // namespace host
