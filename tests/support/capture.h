// Running a piece of code the way the program runs: a test makes its own
// reporter, whose console keeps what is printed, and an early end of the run
// is caught and recorded. Nothing is shared between tests: each reporter is
// the test's own, so no case needs to put anything back.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "common/console.h"
#include "common/report.h"

namespace testsupport {

// A console that keeps every byte printed.
class ConsoleCapture final : public Console {
 public:
  void Write(const char* data, std::size_t size) override { text_.append(data, size); }
  bool Flush() override { return true; }

  // What was printed since it was made or last taken.
  const std::string& Text() const { return text_; }
  // The same, then forgotten.
  std::string Take() { return std::exchange(text_, std::string()); }

 private:
  std::string text_;
};

// What a call printed, and whether it ended the run (and with what status).
struct Captured {
  bool ended = false;
  int status = 0;
  std::string console;
};

// The reporter main makes for a run, made by a test on a capturing console;
// fatal errors are signed with `signing_path`.
class CapturingReporter {
 public:
  explicit CapturingReporter(const std::string& signing_path = "") { report_.SetSigningPath(signing_path); }
  CapturingReporter(const CapturingReporter&) = delete;
  CapturingReporter& operator=(const CapturingReporter&) = delete;

  Reporter& report() { return report_; }
  ConsoleCapture& console() { return console_; }

  // Runs `call`: what it prints, and whether it ends the run.
  template <typename Call>
  Captured Run(Call&& call) {
    Captured captured;
    console_.Take();
    try {
      std::forward<Call>(call)();
    } catch (const ProcessExit& exit) {
      captured.ended = true;
      captured.status = exit.status;
    }
    captured.console = console_.Take();
    return captured;
  }

 private:
  ConsoleCapture console_;
  Reporter report_{console_};
};

// Runs `call`, handed a reporter of its own signed with `signing_path`.
template <typename Call>
Captured RunCapturing(Call&& call, const std::string& signing_path = "") {
  CapturingReporter capture(signing_path);
  return capture.Run([&] { std::forward<Call>(call)(std::as_const(capture.report())); });
}

}  // namespace testsupport
