#include "rewrite/workcheck.h"

#include <algorithm>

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
    long long offset = buffer_at_ + static_cast<long long>(end_);
    long got = read_(buffer_.data(), buffer_.size(), offset);
    if (got <= 0) {
      // A file that cannot be read is not known to be the killed run's.
      if (got < 0) differs_ = unreadable_ = true;
      ended_ = true;
      return false;
    }
    buffer_at_ = offset;
    at_ = 0;
    end_ = static_cast<std::size_t>(got);
  }
  byte = buffer_[at_++];
  return true;
}

void WorkFileCheck::CompareByte(char ours, bool clock, bool first_of_field) {
  char theirs;
  if (!NextByte(theirs)) return;
  if (clock ? !SameShape(ours, theirs, first_of_field) : ours != theirs) {
    differs_ = true;
    differs_at_ = buffer_at_ + static_cast<long long>(at_) - 1;
  }
}

void WorkFileCheck::Compare(std::string_view piece, std::span<const TextSpan> clock) {
  text_at_ += static_cast<long long>(piece.size() + static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n')));
  std::size_t field = 0;
  for (std::size_t i = 0; i < piece.size() && !differs_ && !ended_; ++i) {
    while (field < clock.size() && clock[field].offset + clock[field].length <= i) ++field;
    bool in_field = field < clock.size() && clock[field].offset <= i;
    if (piece[i] == '\n') CompareByte('\r', false, false);
    CompareByte(piece[i], in_field, in_field && clock[field].offset == i);
  }
}

// Up to where the text now ends, every byte the file had agreed, or the
// first difference stays: the file is read on from there.
void WorkFileCheck::TakeBack(std::size_t bytes) {
  text_at_ -= static_cast<long long>(bytes);
  if (unreadable_ || (differs_ && differs_at_ < text_at_)) return;
  differs_ = false;
  ended_ = false;
  if (text_at_ >= buffer_at_ && text_at_ <= buffer_at_ + static_cast<long long>(end_)) {
    at_ = static_cast<std::size_t>(text_at_ - buffer_at_);
  } else {
    buffer_at_ = text_at_;
    at_ = end_ = 0;
  }
}

bool WorkFileCheck::HoldsBeginning() {
  char extra;
  // Anything past the end of the text is no part of it.
  if (!differs_ && NextByte(extra)) differs_ = true;
  return !differs_;
}
