#include "rewrite/workcheck.h"

namespace {

constexpr std::size_t kReadSize = 64 * 1024;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A byte of the date or time of another run where this run has `ours`.
bool SameShape(char ours, char theirs, bool first_of_field) {
  if (IsDigit(ours) || (first_of_field && ours == ' ')) {
    return IsDigit(theirs) || (first_of_field && theirs == ' ');
  }
  if (ours == 'a' || ours == 'p') return theirs == 'a' || theirs == 'p';
  return ours == theirs;
}

}  // namespace

bool WorkFileCheck::NextByte(char& byte) {
  if (at_ == end_) {
    if (ended_) return false;
    buffer_.resize(kReadSize);
    long got = read_(buffer_.data(), buffer_.size());
    if (got <= 0) {
      // A file that cannot be read is not known to be the killed run's.
      if (got < 0) differs_ = true;
      ended_ = true;
      return false;
    }
    at_ = 0;
    end_ = static_cast<std::size_t>(got);
  }
  byte = buffer_[at_++];
  return true;
}

void WorkFileCheck::CompareByte(char ours, bool clock, bool first_of_field) {
  char theirs;
  if (!NextByte(theirs)) return;
  if (clock ? !SameShape(ours, theirs, first_of_field) : ours != theirs) differs_ = true;
}

void WorkFileCheck::Compare(std::string_view piece, std::span<const TextSpan> clock) {
  std::size_t field = 0;
  for (std::size_t i = 0; i < piece.size() && !differs_ && !ended_; ++i) {
    while (field < clock.size() && clock[field].offset + clock[field].length <= i) ++field;
    bool in_field = field < clock.size() && clock[field].offset <= i;
    if (piece[i] == '\n') CompareByte('\r', false, false);
    CompareByte(piece[i], in_field, in_field && clock[field].offset == i);
  }
}

bool WorkFileCheck::HoldsBeginning() {
  char extra;
  // Anything past the end of the text is no part of it.
  if (!differs_ && NextByte(extra)) differs_ = true;
  return !differs_;
}
