// Files for unit tests: a directory of their own and whole-file access.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

// A fresh, empty directory under the system's temporary directory, removed
// with everything in it when the object goes. Entered, it is also the working
// directory until then, so relative names reach only what the test made; the
// previous working directory comes back before the removal.
class ScratchDirectory {
 public:
  enum Mode { kStayOutside, kEnter };

  // The directory's name begins with "incwrap-" and `name`; a unique ending
  // keeps tests that run at the same time apart.
  explicit ScratchDirectory(std::string_view name, Mode mode = kStayOutside);
  ~ScratchDirectory();

  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path old_cwd_;  // empty unless entered
};

// While it lives, no file this process writes can grow beyond `bytes`: a
// write past that fails (EFBIG), as on a full disk. Linux only
// (filesize_linux.cc); elsewhere making one throws.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();

  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  std::uint64_t old_limit_ = 0;  // the limit before, as the host keeps it
  void (*old_handler_)(int) = nullptr;
};

// Writes `bytes` as the whole file, making its directories as needed. A file
// that cannot be written is a test failure.
void WriteFile(const std::filesystem::path& file, const std::string& bytes);

// The whole file, byte for byte; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);

// The text as the program's work file holds it: a carriage return before
// each newline.
std::string Dos(const std::string& text);

}  // namespace testsupport
