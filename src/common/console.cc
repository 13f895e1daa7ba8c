#include "common/console.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/stdout.h"

namespace {

// Whether each conversion of `format` is %s, %d, %ld or %%, with no flag,
// width or precision.
bool IsPlainFormat(const char* format) {
  for (const char* at = std::strchr(format, '%'); at != nullptr; at = std::strchr(at, '%')) {
    if (at[1] == 's' || at[1] == 'd' || at[1] == '%') {
      at += 2;
    } else if (at[1] == 'l' && at[2] == 'd') {
      at += 3;
    } else {
      return false;
    }
  }
  return true;
}

template <typename Number>
void AppendNumber(std::string& text, Number number) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.append(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace

const std::string* Console::FormatPlain(const char* format, va_list args) {
  if (!IsPlainFormat(format)) return nullptr;
  formatted_.clear();
  const char* at = format;
  while (*at != '\0') {
    const char* run = at;
    while (*at != '\0' && *at != '%') ++at;
    formatted_.append(run, static_cast<std::size_t>(at - run));
    if (*at == '\0') break;
    switch (at[1]) {
      case 's':
        formatted_.append(va_arg(args, const char*));
        at += 2;
        break;
      case 'd':
        AppendNumber(formatted_, va_arg(args, int));
        at += 2;
        break;
      case '%':
        formatted_ += '%';
        at += 2;
        break;
      default:  // "%ld"
        AppendNumber(formatted_, va_arg(args, long));
        at += 3;
        break;
    }
  }
  return &formatted_;
}

void Console::PrintV(const char* format, va_list args) {
  if (const std::string* text = FormatPlain(format, args)) {
    if (!text->empty()) Write(text->data(), text->size());
    return;
  }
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

// A report line goes to the host in one write, as the host's own
// formatting hands it on: the same bytes, buffered and shown at the same
// points.
void HostConsole::PrintV(const char* format, va_list args) {
  if (const std::string* text = FormatPlain(format, args)) {
    Write(text->data(), text->size());
    return;
  }
  host::console::PrintV(format, args);
}
