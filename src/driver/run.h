// The run from its banner to its exit status: the command line, the support
// files, the list of files and each file converted in turn.
#pragma once

#include "common/report.h"
#include "host/context.h"
#include "host/filesystem.h"

// The run of the program with the arguments `argc` and `argv` as the host
// gives them. Its report goes to `report`; the host's services for its files
// through `context`, and the installation's through `filesystem`. Returns
// the exit status of a run that ends normally; one that ends early (the
// usage text, a fatal error) throws ProcessExit with its status, once its
// report is printed. The one place a failure returned up from below is
// reported.
int Run(Reporter& report, host::Context& context, host::FileSystem& filesystem, int argc, char** argv);
