// What every fuzz target shares: a scratch directory to run in, a silenced
// console, and a fresh start of the program for each input.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/report.h"
#include "host/path.h"

namespace fuzz {

// A failed invariant is a finding: say which, then abort so libFuzzer keeps
// the input.
#define FUZZ_CHECK(condition, what)                                                \
  do {                                                                             \
    if (!(condition)) {                                                            \
      std::fprintf(stderr, "fuzz invariant failed: %s (%s)\n", what, #condition); \
      std::abort();                                                                \
    }                                                                              \
  } while (0)

// A fresh directory of its own (on tmpfs where there is one), removed when
// the fuzzer ends normally: on tmpfs a left directory holds memory until the
// machine restarts. One left by a finding (abort) stays, to be looked at.
// The working directory is left alone: libFuzzer reads its corpus by
// relative paths.
inline const std::string& Dir() {
  // Never destroyed, so that the removal at exit can still name it.
  static const std::string* dir = [] {
    const char* base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/incwrap-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Dir(), ignored);
    });
    return new std::string(pattern);
  }();
  return *dir;
}

inline std::string Path(const std::string& name) { return Dir() + "/" + name; }

// The program's console goes to /dev/null: libFuzzer reports on stderr.
inline void SilenceConsole() {
  static bool silenced = false;
  if (silenced) return;
  silenced = true;
  std::fflush(stdout);
  int null_fd = ::open("/dev/null", O_WRONLY);
  if (null_fd < 0 || ::dup2(null_fd, 1) < 0) std::abort();
  ::close(null_fd);
}

// Empties the scratch directory, leaving the program's folder there, empty.
inline void ClearScratch() {
  SilenceConsole();
  for (const auto& entry : std::filesystem::directory_iterator(Dir())) std::filesystem::remove_all(entry.path());
  std::filesystem::create_directory(Path("prog"));
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(std::filesystem::symlink_status(path)); }

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program as it is after its start: its own path, which the run's
// fatal errors are signed with through `report`, names a folder of the
// scratch directory, where a support file given by a bare name would be
// looked for. Returns that path's split.
inline host::PathParts StartRun(Reporter& report) {
  std::string progname = Path("prog/incwrap");
  report.SetSigningPath(progname);
  return host::fnsplit(progname);
}

// The input cut at the first `count` occurrences of `separator`.
inline std::vector<std::string> Split(const std::uint8_t* data, std::size_t size, char separator, int count) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (int i = 0; i < count; ++i) {
    std::size_t at = text.find(separator, start);
    if (at == std::string::npos) break;
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  while (static_cast<int>(parts.size()) < count + 1) parts.emplace_back();
  return parts;
}

}  // namespace fuzz
