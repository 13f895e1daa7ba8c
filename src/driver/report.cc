/*
 * Prints errors and warnings on standard output; an error then ends the run by throwing.
 */
#include "driver/report.h"

#include <cstdarg>
#include <cstdio>

#include "common/runstate.h"
#include "driver/cmdline.h"

void Perr(const char* errmsg, ...) {
  std::printf("%s : Error - ", UpperCase(run.progname).c_str());
  va_list args;
  va_start(args, errmsg);
  std::vprintf(errmsg, args);
  va_end(args);
  // The message is out before the throw unwinds the run.
  std::fflush(stdout);
  throw ProcessExit{1};
}

void Pwarn(const char* warnmsg, ...) {
  std::printf("Warning -");
  va_list args;
  va_start(args, warnmsg);
  std::vprintf(warnmsg, args);
  va_end(args);
}
