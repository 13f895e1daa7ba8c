// Running a piece of code the way the program runs: what it prints is kept
// by the console the test hands it, and an early end of the run is caught
// and recorded.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "common/console.h"
#include "common/report.h"

namespace testsupport {

// The console of the run while it lives: it keeps every byte printed.
class ConsoleCapture final : public Console {
 public:
  ConsoleCapture() : before_(UseConsole(this)) {}
  ~ConsoleCapture() override { UseConsole(before_); }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  void Write(const char* data, std::size_t size) override { text_.append(data, size); }
  bool Flush() override { return true; }

  // What was printed since it was made.
  const std::string& Text() const { return text_; }

 private:
  Console* before_;
  std::string text_;
};

// What a call printed, and whether it ended the run (and with what status).
struct Captured {
  bool ended = false;
  int status = 0;
  std::string console;
};

template <typename Call>
Captured RunCapturing(Call&& call) {
  Captured captured;
  ConsoleCapture console;
  try {
    std::forward<Call>(call)();
  } catch (const ProcessExit& exit) {
    captured.ended = true;
    captured.status = exit.status;
  }
  captured.console = console.Text();
  return captured;
}

}  // namespace testsupport
