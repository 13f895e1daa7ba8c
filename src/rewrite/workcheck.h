// Whether a work file found at a file's work file path is one a run killed
// while writing it left: its bytes a beginning of what this pass writes
// there, the run's date and time aside.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "wrapper/wrapperfile.h"

// Compares the text a pass writes, piece by piece as it writes it, with the
// bytes of the file found, read from its start as they come: nothing is kept
// but the read buffer.
class WorkFileCheck {
 public:
  // Reads bytes of the file compared from `offset` on: as pread(2), the
  // count, 0 at its end, less than 0 on an error.
  using ReadBytes = std::function<long(char* buffer, std::size_t size, long long offset)>;

  explicit WorkFileCheck(ReadBytes read) : read_(std::move(read)) {}

  // The next piece of the text as TextStream::PutLine takes it, which
  // writes a carriage return before each newline. Within `clock` (spans of
  // the piece, in order: where the run's date and time were filled in) the
  // file may hold another run's: any digit for a digit, a blank or a digit
  // first (the hour " 1" or "12"), "am." for "pm." and the other way round.
  void Compare(std::string_view piece, std::span<const TextSpan> clock = {});

  // Takes back the last `bytes` bytes of the text handed, as they lie in
  // the file (a carriage return before each newline): the pass took them
  // back from its output. What the file holds from there is compared with
  // what comes next.
  void TakeBack(std::size_t bytes);

  // Once the whole text has been handed: every byte of the file agreed, and
  // the file ends where the text does or before (cut short by the kill).
  // False after a read error.
  bool HoldsBeginning();

 private:
  // The file's next byte; false at its end or on an error.
  bool NextByte(char& byte);
  // One byte of the text written against the file's next one.
  void CompareByte(char ours, bool clock, bool first_of_field);

  ReadBytes read_;
  std::vector<char> buffer_;
  long long buffer_at_ = 0;  // where in the file buffer_ begins
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  long long text_at_ = 0;  // how much of the text has been handed, as the file would hold it
  bool ended_ = false;     // the file ended: what follows is beyond the kill
  bool differs_ = false;
  long long differs_at_ = 0;  // where in the file the first difference is
  bool unreadable_ = false;   // a read failed: nothing is known of the file
};
