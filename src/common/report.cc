#include "common/report.h"

#include <cstdarg>

#include "common/runstate.h"
#include "dos/console.h"
#include "dos/wildcard.h"

void Perr(const char* errmsg, ...) {
  dos::console::Print("%s : Error - ", UpperCase(run.progname).c_str());
  va_list args;
  va_start(args, errmsg);
  dos::console::PrintV(errmsg, args);
  va_end(args);
  dos::console::Flush();
  throw ProcessExit{1};
}

void Pwarn(const char* warnmsg, ...) {
  dos::console::Print("Warning -");
  va_list args;
  va_start(args, warnmsg);
  dos::console::PrintV(warnmsg, args);
  va_end(args);
}

std::string UpperCase(const std::string& intext) { return dos::AsciiUpper(intext); }
