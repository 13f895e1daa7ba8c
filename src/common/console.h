// The console the run reports on. main hands the host's standard output to
// the run's reporter; a test hands in one that keeps what is printed.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

class Console {
 public:
  virtual ~Console() = default;

  virtual void Write(const char* data, std::size_t size) = 0;
  // Hands what is buffered on. False when any of the report, earlier text
  // included, could not be written.
  virtual bool Flush() = 0;
  // One file's part of the report is complete: where the host shows the
  // report as it goes (a console), it is shown now.
  virtual void PartDone() {}
  virtual void PrintV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // PrintV after `prefix`, which holds no newline: in one write where the
  // format is plain (FormatPlain), as the host would be handed both anyway
  // before it shows either.
  void PrintAfterV(std::string_view prefix, const char* format, va_list args) __attribute__((format(printf, 3, 0)));

 protected:
  // The text vsnprintf makes of `format`, where the format holds no
  // conversion but %s, %d, %ld and %% (those of the report's lines): filled
  // in here, without the C library's general formatting, which costs more
  // than the rest of a report line. Null for any other format; `args` are
  // read from a copy, so that the caller can still hand them on.
  const std::string* FormatPlain(const char* format, va_list args);

 private:
  // FormatPlain after `prefix`, reading `args` themselves.
  const std::string* FillPlain(std::string_view prefix, const char* format, va_list args);

  // Reused from line to line, so that a line costs no allocation.
  std::string formatted_;
};

// Standard output, as the host writes it.
class HostConsole final : public Console {
 public:
  void Write(const char* data, std::size_t size) override;
  bool Flush() override;
  void PartDone() override;
  void PrintV(const char* format, va_list args) override __attribute__((format(printf, 2, 0)));
};
