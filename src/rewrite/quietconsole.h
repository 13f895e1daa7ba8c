// A console that drops what is printed: a pass made again, or over another
// file for its wrap test, reports through a reporter on it and adds nothing
// to the run's report.
#pragma once

#include <cstddef>

#include "common/console.h"

class QuietConsole final : public Console {
 public:
  void Write(const char*, std::size_t) override {}
  bool Flush() override { return true; }
};
