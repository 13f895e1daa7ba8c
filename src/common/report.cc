#include "common/report.h"

#include <cstdarg>

#include "common/console.h"
#include "host/lettercase.h"

void Reporter::Perr(const char* errmsg, ...) const {
  console_.Print("%s : Error - ", ShownName(signing_path_).c_str());
  va_list args;
  va_start(args, errmsg);
  console_.PrintV(errmsg, args);
  va_end(args);
  console_.Flush();
  throw ProcessExit{1};
}

void Reporter::Fail(const Failure& failure) const { Perr("%s", failure.message.c_str()); }

void Reporter::Pwarn(const char* warnmsg, ...) const {
  console_.Write("Warning -", 9);
  va_list args;
  va_start(args, warnmsg);
  console_.PrintV(warnmsg, args);
  va_end(args);
}

std::string UpperCase(const std::string& intext) { return host::UpperCaseName(intext); }

std::string ShownName(const std::string& path) { return ShownAsSpelled(UpperCase(path)); }

std::string ShownAsSpelled(const std::string& name) {
  std::string shown = name;
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') c = '?';
  }
  return shown;
}
