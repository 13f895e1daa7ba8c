#include "common/report.h"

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
  console_.Write("Warning -", 9);
  va_list args;
  va_start(args, warnmsg);
  console_.PrintV(warnmsg, args);
  va_end(args);
}

void PrintIncludeLine(Console& console, long line_number, std::string_view line, const char* after) {
  char head[32] = "\t* ";
  char* end = std::to_chars(head + 3, head + sizeof head - 3, line_number).ptr;
  std::memcpy(end, " : ", 3);
  console.Write(head, static_cast<std::size_t>(end + 3 - head));
  console.Write(line.data(), line.size());
  console.Write(after, std::strlen(after));
}

std::string UpperCase(const std::string& intext) { return host::UpperCaseName(intext); }

namespace {

// Each control character as '?', in place.
void HideControls(std::string& name) {
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') c = '?';
  }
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
