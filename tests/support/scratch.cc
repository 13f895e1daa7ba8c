#include "support/scratch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// A directory that did not exist before, made by this call: a name that is
// taken, by another test running at the same time too, is passed over.
fs::path MakeUniqueDirectory(const std::string& prefix) {
  static std::mt19937_64 random{std::random_device{}()};
  std::error_code error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / (prefix + std::to_string(random() % 1000000000));
    if (fs::create_directory(candidate, error)) return candidate;
  }
  throw std::system_error(error, "cannot make a directory " + prefix + "...");
}

}  // namespace

ScratchDirectory::ScratchDirectory(std::string_view name, Mode mode) {
  path_ = MakeUniqueDirectory("incwrap-" + std::string(name) + "-");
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
  if (!parent.empty()) fs::create_directories(parent);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  EXPECT_TRUE(out.good()) << "cannot write " << file;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Dos(const std::string& text) {
  std::string dos;
  for (char c : text) {
    if (c == '\n') dos.push_back('\r');
    dos.push_back(c);
  }
  return dos;
}

}  // namespace testsupport
