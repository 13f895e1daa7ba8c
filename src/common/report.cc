#include "common/report.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstring>

#include "common/console.h"
#include "host/lettercase.h"

void Reporter::Perr(const char* errmsg, ...) const {
  console().Print("%s : Error - ", ShownName(signing_path_).c_str());
  va_list args;
  va_start(args, errmsg);
  console().PrintV(errmsg, args);
  va_end(args);
  console().Flush();
  throw ProcessExit{1};
}

void Reporter::Fail(const Failure& failure) const { Perr("%s", failure.message.c_str()); }

void Warnings::Pwarn(const char* warnmsg, ...) const {
  va_list args;
  va_start(args, warnmsg);
  console_.PrintAfterV("Warning -", warnmsg, args);
  va_end(args);
}

void PrintIncludeLine(Console& console, long line_number, std::string_view line, const char* after) {
  char head[32] = "\t* ";
  char* end = std::to_chars(head + 3, head + sizeof head - 3, line_number).ptr;
  std::memcpy(end, " : ", 3);
  end += 3;
  // The head and the line in one write where they fit (a line comes in
  // pieces of at most 254 bytes): the head holds no newline, so the host
  // shows nothing between them either way; `after` on its own, as a
  // newline in it may have the host show the line.
  char whole[sizeof head + 256];
  if (line.size() <= sizeof whole - static_cast<std::size_t>(end - head)) {
    std::size_t size = static_cast<std::size_t>(end - head);
    std::memcpy(whole, head, size);
    std::memcpy(whole + size, line.data(), line.size());
    console.Write(whole, size + line.size());
  } else {
    console.Write(head, static_cast<std::size_t>(end - head));
    console.Write(line.data(), line.size());
  }
  console.Write(after, std::strlen(after));
}

std::string UpperCase(const std::string& intext) { return host::UpperCaseName(intext); }

namespace {

// The length of the UTF-8 character at the start of `rest` and its code
// point; 0 where no well-formed one starts there (a stray continuation byte,
// a sequence cut short, an overlong form, a surrogate, a code point beyond
// U+10FFFF, a byte that never starts one).
std::size_t Utf8Character(std::string_view rest, char32_t& code) {
  auto byte = [&rest](std::size_t at) { return static_cast<unsigned char>(rest[at]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length == 0 || rest.size() < length) return 0;
  code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

// Each control character, C0 (a newline, a tab, ...), DEL and C1 (U+0080 to
// U+009F, a CSI among them), and each byte that is no part of a well-formed
// UTF-8 character (a raw 0x9B, which 8-bit terminals take for a CSI) as one
// '?'. Letters of any script, in UTF-8, stay as they are.
void HideControls(std::string& name) {
  // Most names are printable ASCII throughout: nothing to copy.
  auto printable = [](char c) { return c >= 0x20 && c < 0x7F; };
  if (std::all_of(name.begin(), name.end(), printable)) return;
  std::string shown;
  std::string_view rest = name;
  while (!rest.empty()) {
    char32_t code = 0;
    std::size_t length = Utf8Character(rest, code);
    bool control = length == 0 || code < 0x20 || (code >= 0x7F && code <= 0x9F);
    if (control) {
      shown += '?';
    } else {
      shown.append(rest.data(), length);
    }
    rest.remove_prefix(length == 0 ? 1 : length);
  }
  name = std::move(shown);
}

}  // namespace

// One copy of the path: a name is shown several times a file.
std::string ShownName(const std::string& path) {
  std::string shown = UpperCase(path);
  HideControls(shown);
  return shown;
}

std::string ShownAsSpelled(const std::string& name) {
  std::string shown = name;
  HideControls(shown);
  return shown;
}
