// The report through the C library's standard output.
#include <cstdio>

#include "host/stdout.h"

namespace host::console {

void PrintV(const char* format, va_list args) { std::vprintf(format, args); }

void Write(const char* data, std::size_t size) { std::fwrite(data, 1, size, stdout); }

// The C library writes a terminal line by line already.
void PartDone() {}

bool Flush() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

void WriteError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace host::console
