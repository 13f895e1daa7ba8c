/*
 * Builds a Failure's message from printf-style arguments: a first vsnprintf measures, and a second
 * fills a buffer from a copied list. Empty or failed formatting leaves the message empty.
 */
#include "common/failure.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

Failure MakeFailure(std::string concerns, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string message;
  if (length > 0) {
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    message.assign(text.data(), static_cast<size_t>(length));
  }
  va_end(again);
  return Failure{std::move(message), std::move(concerns)};
}
