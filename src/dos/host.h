// The DOS file, directory and clock services the program relies on, as this
// host provides them. This is the only code that talks to the operating
// system about files.
//
// Names are found without regard to letter case, component by component;
// where several names differ only in case, the exact spelling wins, else the
// first in byte order. Names the program creates (work files, backups) are
// used as spelled. A drive ("C:") names nothing here.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/hostio.h"

namespace dos {

// The directory search record. Only ff_name is meant for callers.
struct ffblk {
  std::string ff_name;  // the found name as spelled on disk, without directory
  std::vector<std::string> matches;
  std::size_t next = 0;
};

// Ordinary files only: regular files and symbolic links to regular files,
// no directories, no names beginning with '.', and only names that fnsplit
// gives back whole after joining them to the specification's drive and
// directory (never one holding a '\\'). Returns 0 while a file matches,
// non-zero when none (more) does. Matches come in SearchOrderLess.
int findfirst(const std::string& spec, ffblk* block, int attrib);
int findnext(ffblk* block);

// The search of findfirst over a whole directory tree: the matches in the
// specification's directory and then, depth first, in every directory below
// it; in each directory its files first, in SearchOrderLess, then its
// subdirectories one after the other in the same order. Each match is given
// as its path below the specification's directory, components spelled as on
// disk and joined with '/' ("util/Foo.c"). Directories whose names begin
// with '.' are not entered, nor are symbolic links to directories. Each
// directory that exists but cannot be read or searched is passed to
// `unreadable` as its path below the specification's directory, without a
// trailing separator ("" for the specification's directory itself), when
// the search reaches it; the search goes on.
std::vector<std::string> FindInTree(const std::string& spec,
                                    const std::function<void(const std::string&)>& unreadable);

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
  static std::unique_ptr<TextStream> OpenListedForReading(const std::string& path);
  // Always a new file, on Linux readable and writable by its owner alone
  // until KeepPermissionsOf: a regular file or symbolic link at the path is
  // removed first, never written through; anything else there makes it fail.
  // With `replace_existing` false, anything at the path makes it fail. An
  // interruption of the run removes it (RemoveOnInterrupt, signals.h).
  static std::unique_ptr<TextStream> OpenForWriting(const std::string& path, bool replace_existing = true);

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
  // The hook for GetLine's views: whoever keeps them takes copies here.
  void OnLinesMoving(std::function<void()> hook) { lines_moving_ = std::move(hook); }
  // Reads the whole line, up to and with the next newline, whatever its
  // length: the support files are read this way, the input files in pieces.
  bool GetWholeLine(std::string& line);
  bool ReadFailed() const { return read_failed_; }

  // A stream that reads this stream's file again from its start through the
  // file already open, never through its path, which may name another file
  // by now; this stream reads on where it was. It must not outlive this one.
  std::unique_ptr<TextStream> ReadAgain() const;

  // False when the stream could not take the line; being buffered, a failure
  // may show on a later line than the one that caused it.
  bool PutLine(std::string_view line);
  // The same for a line as GetLine hands it on, which holds no newline but
  // its last character.
  bool PutLineAsRead(std::string_view line) {
    // Room for a line as read and its carriage return, checked once here.
    if (out_.size() < out_used_ + kLinePiece + 1 || fd_ < 0 || write_failed_ || line.size() > kLinePiece) {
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
  explicit TextStream(int fd) : fd_(fd) {}
  // With `follow_links` false a symbolic link at the name does not open.
  static std::unique_ptr<TextStream> OpenRegular(const std::string& host, bool follow_links = true);
  bool Fill();
  bool GetLineInPieces(std::string& line);
  bool GetLineMoving(std::string_view& line);
  bool TakeLineEnd(std::size_t end, bool newline);
  bool PutLineAsReadSlowly(std::string_view line);
  std::size_t NextByte(char c, std::size_t& at);
  void TakeCarriageReturn(std::string& line);
  void TakeCtrlZRun();
  bool Flush();

  int fd_;
  bool owns_fd_ = true;
  long long read_at_ = -1;  // where reads at an offset of their own go on; -1: none
  std::vector<char> in_;  // read ahead: in_[in_begin_, in_end_) is unread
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
  bool permissions_from_ = false;
  std::string out_;  // out_[0, out_used_) is written text not yet handed to the system
  std::size_t out_used_ = 0;
  bool write_failed_ = false;
};

// Fails, leaving both files as they were, when newpath exists.
int rename(const std::string& oldpath, const std::string& newpath);
int remove(const std::string& path);
// Clears the read-only attribute: gives the owner write permission and
// changes nothing else. A symbolic link is left alone.
int ClearReadOnly(const std::string& path);
// Gives `to` the permission bits of `from` and, where the system allows,
// its owner and group; set-user-ID and set-group-ID only where both were kept.
// On Windows the installation gives the read-only attribute instead.
int CopyPermissions(const std::string& from, const std::string& to);

// The on-disk path that `path` names, found without regard to case, or
// nothing when it names no entry.
std::optional<std::string> FindExisting(const std::string& path);

// The form in which the file system of the path's folder tells names apart:
// two paths of one directory with the same key name the same file. Linux
// keeps names as spelled, except in a folder whose file system folds letter
// case (FoldsCase); Windows ignores letter case.
std::string NameKey(const std::string& path);

struct date {
  int da_year;
  int da_mon;
  int da_day;
};
struct time {
  int ti_hour;
  int ti_min;
};
void getdate(date* d);
void gettime(time* t);

// Full path of the running program as the host reports it; argv0 where the
// host cannot tell.
std::string ProgramPath(const char* argv0);

// The program's arguments, argv[0] first, with names as the program holds
// them: as given on Linux, in UTF-8 on Windows.
std::vector<std::string> Arguments(int argc, char** argv);

}  // namespace dos

// Services on one exact path: its directory found as for a file the program
// creates, its last component as spelled. A name that differs only in letter
// case is never reached, so recovering one file cannot harm another.
namespace dos {

enum class EntryKind { kNone, kRegular, kDirectory, kSymbolicLink, kOther };

// What stands at the exact path; a symbolic link is not followed.
EntryKind ExactEntryKind(const std::string& path);

// Clears the read-only attribute of a regular file at the exact path; fails
// on anything else.
int ClearReadOnlyExact(const std::string& path);

// Removes a regular file or a symbolic link (never what it points to) at the
// exact path; fails on a directory and on anything else.
int RemoveExact(const std::string& path);

// Opens each of the standard descriptors 0, 1 and 2 that is closed on the
// null device, so that no file the run opens takes its number.
void OpenClosedStandardStreams();

}  // namespace dos
