// The DOS file, directory and clock services the program relies on, as this
// host provides them. This is the only code that talks to the operating
// system about files.
//
// Names are found without regard to letter case, component by component;
// where several names differ only in case, the exact spelling wins, else the
// first in byte order. Names the program creates (work files, backups) are
// used as spelled. A drive ("C:") names nothing here.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dos {

// The directory search record. Only ff_name is meant for callers.
struct ffblk {
  std::string ff_name;  // the found name as spelled on disk, without directory
  std::vector<std::string> matches;
  std::size_t next = 0;
};

// Ordinary files only: regular files and symbolic links to regular files,
// no directories, no names beginning with '.'. Returns 0 while a file
// matches, non-zero when none (more) does. Matches come in SearchOrderLess.
int findfirst(const std::string& spec, ffblk* block, int attrib);
int findnext(ffblk* block);

// A text stream as on DOS: reading drops carriage returns and ends at a
// Ctrl-Z; writing puts a carriage return before each newline.
class TextStream {
 public:
  static constexpr std::size_t kLinePiece = 254;

  // Fails on a missing file and on a directory.
  static std::unique_ptr<TextStream> OpenForReading(const std::string& path);
  // Creates or empties the file. Never follows a symbolic link at the path.
  static std::unique_ptr<TextStream> OpenForWriting(const std::string& path);

  ~TextStream();
  TextStream(const TextStream&) = delete;
  TextStream& operator=(const TextStream&) = delete;

  // Reads up to and with the next newline, at most kLinePiece characters.
  // False at the end of the text or after a read error (see ReadFailed).
  bool GetLine(std::string& line);
  bool ReadFailed() const { return read_failed_; }

  // False when the stream could not take the line; being buffered, a failure
  // may show on a later line than the one that caused it.
  bool PutLine(const std::string& line);

  // False when the last buffered text could not be written.
  bool Close();

 private:
  explicit TextStream(std::FILE* file) : file_(file) {}
  std::FILE* file_;
  bool at_end_ = false;
  bool read_failed_ = false;
};

// Fails, leaving both files as they were, when newpath exists.
int rename(const std::string& oldpath, const std::string& newpath);
int remove(const std::string& path);
// Clears the read-only attribute: gives the owner write permission and
// changes nothing else. A symbolic link is left alone.
int ClearReadOnly(const std::string& path);
// Gives `to` the permission bits of `from`.
int CopyPermissions(const std::string& from, const std::string& to);

// The on-disk path that `path` names, found without regard to case, or
// nothing when it names no entry.
std::optional<std::string> FindExisting(const std::string& path);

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
