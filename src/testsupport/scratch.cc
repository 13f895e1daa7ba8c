/*
 * Test helpers for the file system. ScratchDirectory makes a fresh directory under the temp
 * directory, can make it the working directory for its lifetime, and removes it with all its
 * contents at scope end. WriteFile and ReadFile write and read whole files in binary, and
 * FileSizeLimit lowers the process's file-size limit for its scope.
 */
#include "testsupport/scratch.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <system_error>

namespace testsupport {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory(std::string_view name, Mode mode) {
  // mkdtemp fills in the trailing XXXXXX of pattern in place, so path_ gets the name actually
  // made.
  std::string pattern = (fs::temp_directory_path() / ("incwrap-" + std::string(name) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "cannot make a directory " + pattern);
  }
  path_ = pattern;
  if (mode == kEnter) {
    try {
      old_cwd_ = fs::current_path();
      fs::current_path(path_);
    } catch (...) {
      std::error_code ignored;
      fs::remove_all(path_, ignored);
      throw;
    }
  }
}

ScratchDirectory::~ScratchDirectory() {
  // Only error_code overloads are used, so the destructor does not throw.
  std::error_code error;
  if (!old_cwd_.empty()) {
    fs::current_path(old_cwd_, error);
    // Later tests would run in the wrong place.
    EXPECT_FALSE(error) << "cannot return to " << old_cwd_ << ": " << error.message();
  }
  // A test may have taken away the owner's rights to the directory itself.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(path_, error);
}

void WriteFile(const fs::path& file, const std::string& bytes) {
  fs::path parent = file.parent_path();
  // create_directories throws on failure, while a failed write is only reported by the check
  // below.
  if (!parent.empty()) fs::create_directories(parent);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  EXPECT_TRUE(out.good()) << "cannot write " << file;
}

std::string ReadFile(const fs::path& file) {
  // A file that does not open reads as an empty string.
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  if (::getrlimit(RLIMIT_FSIZE, &old_limit_) != 0) throw std::system_error(errno, std::generic_category(), "getrlimit");
  // Without this the process would end on SIGXFSZ instead of seeing the error.
  old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_limit_;
  // Only the soft limit changes; the hard limit stays as it was.
  limit.rlim_cur = bytes;
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::system_error(errno, std::generic_category(), "setrlimit");
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &old_limit_);
  std::signal(SIGXFSZ, old_handler_);
}

}  // namespace testsupport
