#include "common/console.h"

#include <cstdio>
#include <string>

#include "host/stdout.h"

void Console::PrintV(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  Write(text.data(), static_cast<std::size_t>(length));
}

void Console::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintV(format, args);
  va_end(args);
}

void HostConsole::Write(const char* data, std::size_t size) { host::console::Write(data, size); }

bool HostConsole::Flush() { return host::console::Flush(); }

void HostConsole::PartDone() { host::console::PartDone(); }

void HostConsole::PrintV(const char* format, va_list args) { host::console::PrintV(format, args); }
