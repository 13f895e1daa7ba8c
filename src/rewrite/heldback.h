// The output of a file's pass held back until the installation is decided,
// so that a file without a replacement, or one the rules keep as it is,
// makes no work file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

class HeldBackOutput {
 public:
  // Past this size the text held back is let go rather than kept in
  // memory: a file whose first replacement comes later is read again up to
  // it, cheaper than copying every line of the files that never change.
  static constexpr std::size_t kLimit = 64 * 1024;

  // Adds `text`, unless the text held back has been let go for its size.
  void Hold(std::string_view text) {
    if (dropped_) return;
    if (text_.size() + text.size() > kLimit) {
      std::string().swap(text_);
      dropped_ = true;
      return;
    }
    text_ += text;
  }
  // Takes back the last `bytes` bytes added, unless the text was let go.
  void TakeBack(std::size_t bytes) {
    if (!dropped_) text_.resize(text_.size() - std::min(bytes, text_.size()));
  }
  // Whether it was let go for its size: the output is then made again.
  bool Dropped() const { return dropped_; }
  const std::string& Text() const { return text_; }
  // Lets the text go, once written or once no work file is to have it.
  void LetGo() { std::string().swap(text_); }
  // For the next file.
  void Reset() {
    text_.clear();
    dropped_ = false;
  }

 private:
  std::string text_;
  bool dropped_ = false;
};
