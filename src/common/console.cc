/*
 * Fills in printf-style report lines, doing %s, %d, %ld and %% by hand and handing any other
 * format to vsnprintf or the host. FillPlain builds the text in the reused formatted_ buffer;
 * callers give it a copied va_list, so that when it returns null the untouched list can still go
 * to the library.
 */
#include "common/console.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/stdout.h"

namespace {

template <typename Number>
void AppendNumber(std::string& text, Number number) {
  // to_chars writes no terminator; 24 bytes hold any 64-bit long, LONG_MIN being 20 characters
  // with its sign.
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.append(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace

const std::string* Console::FormatPlain(const char* format, va_list args) {
  va_list plain;
  va_copy(plain, args);
  const std::string* text = FillPlain({}, format, plain);
  va_end(plain);
  return text;
}

const std::string* Console::FillPlain(std::string_view prefix, const char* format, va_list args) {
  formatted_.assign(prefix);
  const char* at = format;
  // Text between conversions is copied as it stands; "100%% of %ld" with 5 gives "100% of 5".
  for (const char* percent = std::strchr(at, '%'); percent != nullptr; percent = std::strchr(at, '%')) {
    formatted_.append(at, static_cast<std::size_t>(percent - at));
    if (percent[1] == 's') {
      formatted_.append(va_arg(args, const char*));
      at = percent + 2;
    } else if (percent[1] == 'd') {
      AppendNumber(formatted_, va_arg(args, int));
      at = percent + 2;
    } else if (percent[1] == 'l' && percent[2] == 'd') {
      AppendNumber(formatted_, va_arg(args, long));
      at = percent + 3;
    } else if (percent[1] == '%') {
      formatted_ += '%';
      at = percent + 2;
    } else {
      // Any other conversion, such as "%5ld", stops here with formatted_ half filled and some
      // arguments read, which only the copy has lost.
      return nullptr;
    }
  }
  // The text after the last conversion, or the whole format when it holds no '%'.
  formatted_.append(at);
  return &formatted_;
}

void Console::PrintV(const char* format, va_list args) {
  if (const std::string* text = FormatPlain(format, args)) {
    if (!text->empty()) Write(text->data(), text->size());
    return;
  }
  va_list copy;
  // The sizing call consumes its list, so `args` is kept for the second call; a zero or negative
  // length writes nothing.
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return;
  std::string text_made(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text_made.data(), text_made.size(), format, args);
  Write(text_made.data(), static_cast<std::size_t>(length));
}

void Console::PrintAfterV(std::string_view prefix, const char* format, va_list args) {
  va_list plain;
  va_copy(plain, args);
  const std::string* text = FillPlain(prefix, format, plain);
  va_end(plain);
  if (text != nullptr) {
    Write(text->data(), text->size());
    return;
  }
  // PrintV retries FormatPlain, which fails again, then formats through the library.
  Write(prefix.data(), prefix.size());
  PrintV(format, args);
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
  // The host's own formatting, not vsnprintf here.
  host::console::PrintV(format, args);
}
