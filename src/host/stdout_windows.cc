// The report on Windows. The C runtime writes a console unbuffered, one
// system call per byte; here the text is held in a buffer of its own and
// handed on in large pieces: to a file or pipe 64 KiB at a time, to a
// console each file's part when the file is done (PartDone), so that a long
// run shows its progress. Lines end in CR LF. A console is given the text
// as UTF-16 (WriteConsoleW), so that names read right whatever its code
// page; a file or pipe gets the UTF-8 in which the program holds names.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "host/stdout.h"
#include "host/internal/host_windows_paths.h"
#include "host/internal/hostio.h"

namespace host::console {

namespace {

// Standard output's buffered text, with bare newlines.
struct Report {
  std::string text;
  bool failed = false;
};

Report& TheReport() {
  static Report report;
  return report;
}

// Where a cut would leave `text` on a whole UTF-8 sequence: before a
// sequence that its last bytes only begin.
std::size_t WholeSequences(const std::string& text) {
  std::size_t size = text.size();
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    unsigned char c = static_cast<unsigned char>(text[size - back]);
    if ((c & 0xC0) == 0x80) continue;
    std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length > back ? size - back : size;
  }
  return size;
}

bool WriteToConsole(HANDLE console, std::string_view text) {
  if (text.empty()) return true;
  int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  std::wstring lines;
  lines.reserve(wide.size() + wide.size() / 16);
  for (wchar_t c : wide) {
    if (c == L'\n') lines.push_back(L'\r');
    lines.push_back(c);
  }
  // Older consoles take no more than some thousands of characters a call.
  constexpr std::size_t kPiece = 8192;
  for (std::size_t at = 0; at < lines.size();) {
    DWORD wanted = static_cast<DWORD>(std::min(kPiece, lines.size() - at));
    DWORD put = 0;
    if (!::WriteConsoleW(console, lines.data() + at, wanted, &put, nullptr) || put == 0) return false;
    at += put;
  }
  return true;
}

bool WriteToFile(HANDLE file, std::string_view text) {
  std::string lines;
  lines.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') lines.push_back('\r');
    lines.push_back(c);
  }
  for (std::size_t at = 0; at < lines.size();) {
    DWORD put = 0;
    DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(lines.size() - at, MAXDWORD));
    if (!::WriteFile(file, lines.data() + at, wanted, &put, nullptr) || put == 0) return false;
    at += put;
  }
  return true;
}

// Standard output as it is now: the handle is looked up each time, as it may
// be set anew meanwhile (it is a look in the process's own memory), but
// whether it is a console is asked once a handle: asking is a call into the
// system (a request to the wine server under wine, even for a file), and
// the report asks at the end of every file's part.
struct Output {
  HANDLE handle;
  bool console;
};

Output StandardOutput() {
  static HANDLE asked = nullptr;
  static bool console = false;
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return {out, false};
  if (out != asked) {
    DWORD mode = 0;
    console = ::GetConsoleMode(out, &mode) != 0;
    asked = out;
  }
  return {out, console};
}

// Hands on the buffered text; where more is to come, a character cut at the
// end of the buffer waits for the rest of it.
void Send(bool all) {
  Report& report = TheReport();
  if (report.text.empty()) return;
  auto [out, console] = StandardOutput();
  std::size_t size = console && !all ? WholeSequences(report.text) : report.text.size();
  std::string text = report.text.substr(0, size);
  report.text.erase(0, size);
  // A program started with its output closed has no handle, or one that
  // leads nowhere: its report is lost, as when its reader went away.
  if (out == nullptr || out == INVALID_HANDLE_VALUE || !(console ? WriteToConsole(out, text) : WriteToFile(out, text))) {
    report.failed = true;
  }
}

}  // namespace

void PrintV(const char* format, va_list args) {
  char small[512];
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (length < 0) {
    TheReport().failed = true;
    return;
  }
  if (static_cast<std::size_t>(length) < sizeof small) {
    Write(small, static_cast<std::size_t>(length));
    return;
  }
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  Write(text.data(), static_cast<std::size_t>(length));
}

void Write(const char* data, std::size_t size) {
  windows_host::EndIfInterrupted();
  Report& report = TheReport();
  report.text.append(data, size);
  if (report.text.size() >= hostio::kStreamBuffer) Send(false);
}

void PartDone() {
  if (StandardOutput().console) Send(true);
}

bool Flush() {
  Send(true);
  return !TheReport().failed;
}

void WriteError(std::string_view text) {
  HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  if (::GetConsoleMode(error, &mode)) {
    WriteToConsole(error, text);
  } else {
    WriteToFile(error, text);
  }
}

}  // namespace host::console
