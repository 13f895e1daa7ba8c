#include "common/report.h"

#include <cstdarg>

#include "common/console.h"
#include "host/lettercase.h"

namespace {

std::string signing_path;

}  // namespace

void SetSigningPath(const std::string& progname) { signing_path = progname; }

const std::string& SigningPath() { return signing_path; }

void Perr(const char* errmsg, ...) {
  TheConsole().Print("%s : Error - ", ShownName(signing_path).c_str());
  va_list args;
  va_start(args, errmsg);
  TheConsole().PrintV(errmsg, args);
  va_end(args);
  TheConsole().Flush();
  throw ProcessExit{1};
}

void Pwarn(const char* warnmsg, ...) {
  TheConsole().Print("Warning -");
  va_list args;
  va_start(args, warnmsg);
  TheConsole().PrintV(warnmsg, args);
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
