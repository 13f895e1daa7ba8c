// Running a piece of code the way the program runs: what it prints to the
// console is captured, and an early end of the run is caught and recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "dos/console.h"
#include "common/report.h"

namespace testsupport {

// What a call printed, and whether it ended the run (and with what status).
struct Captured {
  bool ended = false;
  int status = 0;
  std::string console;
};

// What the program printed since testing::internal::CaptureStdout, its
// buffered report included.
inline std::string CapturedConsole() {
  dos::console::Flush();
  return testing::internal::GetCapturedStdout();
}

template <typename Call>
Captured RunCapturing(Call&& call) {
  Captured captured;
  testing::internal::CaptureStdout();
  try {
    std::forward<Call>(call)();
  } catch (const ProcessExit& exit) {
    captured.ended = true;
    captured.status = exit.status;
  } catch (...) {
    // Give the console back so the failure can be reported.
    CapturedConsole();
    throw;
  }
  captured.console = CapturedConsole();
  return captured;
}

}  // namespace testsupport
