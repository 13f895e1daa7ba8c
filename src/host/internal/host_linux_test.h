// What the Linux host's tests share: a fresh working directory per test and
// a few helpers.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/clock.h"
#include "host/fileops.h"
#include "host/lookup.h"
#include "host/program.h"
#include "host/search.h"
#include "host/textstream.h"
#include "support/scratch.h"

namespace host {

// Every test runs in a fresh temporary directory that is also the working
// directory, so relative names reach only files the test made.
class HostTest : public ::testing::Test {
 protected:
  // Each file holds its own path, so reading it tells which file was opened.
  static void WriteSelfNamed(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) testsupport::WriteFile(path, path);
  }

  static void Link(const std::string& target, const std::string& link) {
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link << ": " << std::strerror(errno);
  }

  static void SetMode(const std::string& path, mode_t mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path; }

  static mode_t ModeOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  }

  static std::vector<std::string> ReadLines(TextStream& stream) {
    std::vector<std::string> lines;
    std::string line;
    while (stream.GetLine(line)) lines.push_back(line);
    return lines;
  }

  std::vector<std::string> Search(const std::string& spec) {
    std::vector<std::string> found;
    FileSearch search;
    if (findfirst(context_, spec, &search) != 0) return found;
    do {
      found.push_back(search.name);
    } while (findnext(&search) == 0);
    EXPECT_NE(findnext(&search), 0) << "a finished search stays finished: " << spec;
    return found;
  }

  testsupport::ScratchDirectory scratch_{"host", testsupport::ScratchDirectory::kEnter};
  const std::string root_ = scratch_.path().string();
  Context context_;
};

}  // namespace host
