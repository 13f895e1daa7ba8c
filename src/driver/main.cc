// incwrap: rewrites the includes of listed UNIX headers in C sources into a
// wrapper text that serves the DOS header under DOS.
#include <new>

#include "common/console.h"
#include "common/report.h"
#include "driver/run.h"
#include "host/context.h"
#include "host/filesystem.h"
#include "host/program.h"
#include "host/signals.h"
#include "host/stdout.h"

namespace {

// A failed allocation is a fatal error like any other; the unwinding has
// given back what the failed step held.
int OutOfMemory(const Reporter& report) {
  try {
    report.Perr("Out of memory.\n");
  } catch (const ProcessExit& exit) {
    return exit.status;
  } catch (const std::bad_alloc&) {
    return 1;  // not even the message could be formed
  }
}

// The report is the run's only account of what it did to each file: a report
// that could not be written must not pass for a successful run.
int CheckReportWritten(const Reporter& report, int status) {
  if (report.console().Flush()) return status;
  host::console::WriteError(ShownName(report.SigningPath()) + " : Error - Cannot write to standard output.\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Else the first files opened would take the numbers of closed standard
  // streams, and the report would be written into a converted file.
  host::OpenClosedStandardStreams();
  host::KeepFreedMemory();
  host::HandleSignals();
  // Every report of the run goes here.
  HostConsole console;
  Reporter report(console);
  // The host's state for the run: the folder entered, what is known of
  // folders.
  host::Context context;
  // Every question the installation asks of the file system goes here.
  host::HostFileSystem files(context);
  int status;
  // A work file a fatal error left open is closed, and so flushed, before
  // the run ends; nothing is removed.
  try {
    status = Run(report, context, files, argc, argv);
  } catch (const ProcessExit& exit) {
    status = exit.status;
  } catch (const std::bad_alloc&) {
    status = OutOfMemory(report);
  }
  return CheckReportWritten(report, status);
}
