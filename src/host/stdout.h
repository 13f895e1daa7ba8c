// The console report: everything the program prints goes to standard output
// through here, as this host writes it; the few lines meant for standard
// error go through WriteError.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string_view>

namespace host::console {

void PrintV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
void Write(const char* data, std::size_t size);
// One file's part of the report is complete: a console shows it now, in one
// piece; a file or pipe waits for a full buffer.
void PartDone();
// Hands what is buffered to the system. False when any of the report,
// earlier text included, could not be written.
bool Flush();

// Writes `text` to standard error at once, as this host writes standard
// output: on a Windows console as UTF-16, so that a name reads right there
// too. What cannot be written is lost: there is nowhere left to say so.
void WriteError(std::string_view text);

}  // namespace host::console
