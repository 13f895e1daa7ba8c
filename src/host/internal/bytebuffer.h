// A growable byte buffer whose growth leaves the new bytes unwritten: a
// stream's read and write buffers are filled before they are read, and
// zeroing 64 KiB for every file opened cost more than the reading of a
// small file.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

namespace host {

class ByteBuffer {
 public:
  char* data() { return bytes_.get(); }
  const char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char& operator[](std::size_t at) { return bytes_[at]; }
  char operator[](std::size_t at) const { return bytes_[at]; }

  // `size` bytes, the first of them as they were; any byte beyond those
  // held before is unwritten. Room at least doubles when it grows, so that
  // a buffer grown a little at a time is copied a few times only.
  void resize(std::size_t size) {
    if (size > capacity_) {
      std::size_t room = size > 2 * capacity_ ? size : 2 * capacity_;
      std::unique_ptr<char[]> bigger(new char[room]);
      if (size_ > 0) std::memcpy(bigger.get(), bytes_.get(), size_);
      bytes_ = std::move(bigger);
      capacity_ = room;
    }
    size_ = size;
  }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace host
