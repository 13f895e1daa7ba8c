// A fatal error found below the driver, returned up as a value: only the run
// loop prints it (Reporter::Fail) and ends the run, so no layer below can end
// it on its own and each can be tested for the error it gives.
#pragma once

#include <string>
#include <utility>
#include <variant>

struct Failure {
  // The formatted text printed after "Error - ", with its line end.
  std::string message;
  // What it concerns: the path or name of the file, or "" when none.
  std::string concerns;
};

// printf-style construction of a failure's message.
Failure MakeFailure(std::string concerns, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A value, or the failure that kept it from being made.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : held_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : held_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return held_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() { return std::get<0>(held_); }
  const T& value() const { return std::get<0>(held_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Failure& failure() const { return std::get<1>(held_); }
  Failure TakeFailure() { return std::move(std::get<1>(held_)); }

 private:
  std::variant<T, Failure> held_;
};

// Done, or the failure that stopped it.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failure_(std::move(failure)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }

  const Failure& failure() const { return failure_; }
  Failure TakeFailure() { return std::move(failure_); }

 private:
  Failure failure_;
  bool failed_ = false;
};

using Status = Result<void>;
