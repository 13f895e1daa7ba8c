// incwrap: rewrites the includes of listed UNIX headers in C sources into a
// wrapper text that serves the DOS header under DOS.
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "common/runstate.h"
#include "convtable/convtable.h"
#include "dos/host.h"
#include "dos/path.h"
#include "driver/cmdline.h"
#include "driver/install.h"
#include "driver/report.h"
#include "rewrite/infile.h"
#include "wrapper/wrapperfile.h"

namespace {

const char* const kTitle = "ZAzevuru UNIX to DOS C Preprocessor ";
const char* const kOwnerNotice = "- incwrap " INCWRAP_VERSION " for " INCWRAP_HOST_NAME ", by the incwrap developers";

void LoadSupportFiles() {
  run.numberofchanges = ReadConversionFile(run.conversionfile);
  if (run.numberofchanges == 0) {
    Perr("No changes requested in conversion differences file %s\n", UpperCase(run.conversionfile).c_str());
  }
  run.wraplines = ReadWrapperFile(run.wrapperfile);
  // Replacing includes by nothing would delete them.
  if (run.wraplines == 0) Perr("No wrapper text in wrapper text file %s\n", UpperCase(run.wrapperfile).c_str());
  ResetHistory(run.wraplines);
}

// Every match of the specification, complete before any file is touched, so
// work files and backups this run makes never join it.
std::vector<std::string> ExpandSpecification() {
  std::vector<std::string> directory;
  dos::ffblk block;
  if (dos::findfirst(run.inputfile, &block, 0) != 0) {
    Perr("Cannot find file(s) %s\n", UpperCase(run.inputfile).c_str());
  }
  do {
    directory.push_back(block.ff_name);
  } while (dos::findnext(&block) == 0);
  return directory;
}

bool HasExtension(const std::string& path, const char* extension) {
  return UpperCase(dos::fnsplit(path).ext) == extension;
}

// An input named like its own work file or backup would be emptied or
// removed by its own conversion.
bool WouldReplaceItself(const std::string& path) {
  if (HasExtension(path, ".CNV")) {
    Pwarn("File %s left unchanged: it would be its own work file.\n", UpperCase(path).c_str());
    return true;
  }
  if (HasExtension(path, ".BAK")) {
    Pwarn("File %s left unchanged: it would be its own backup.\n", UpperCase(path).c_str());
    return true;
  }
  return false;
}

// Opening the work file would empty it: it must not be another file this
// run was asked to convert (FOO.C with FOO.cnv in the list).
bool WorkFileIsListed(const std::string& path, const std::string& found_name,
                      const std::vector<std::string>& directory) {
  std::string work_name = WorkFilePath(found_name);
  if (std::find(directory.begin(), directory.end(), work_name) == directory.end()) return false;
  Pwarn("File %s left unchanged: its work file %s is also a file of this run.\n", UpperCase(path).c_str(),
        WorkFilePath(UpperCase(path)).c_str());
  return true;
}

void ConvertFile(const dos::PathParts& spec, const std::string& found_name,
                 const std::vector<std::string>& directory) {
  run.inputfile = spec.drive + spec.dir + found_name;
  std::printf("\n%s:\n", UpperCase(run.inputfile).c_str());
  if (WouldReplaceItself(run.inputfile)) return;
  if (WorkFileIsListed(run.inputfile, found_name, directory)) return;
  ProcessInfile(run.inputfile);
  RenameFiles(run.inputfile, run.outputfile);
}

int Run(int argc, char** argv) {
  std::printf("%s%s\n", kTitle, kOwnerNotice);
  ParseArguments(argc, argv);
  LoadSupportFiles();
  std::vector<std::string> directory = ExpandSpecification();
  dos::PathParts spec = dos::fnsplit(run.inputfile);
  for (const std::string& found_name : directory) ConvertFile(spec, found_name, directory);
  return 0;
}

// A failed allocation is a fatal error like any other; the unwinding has
// given back what the failed step held.
int OutOfMemory() {
  try {
    Perr("Out of memory.\n");
  } catch (const ProcessExit& exit) {
    return exit.status;
  } catch (const std::bad_alloc&) {
    return 1;  // not even the message could be formed
  }
}

// The report is the run's only account of what it did to each file: a report
// that could not be written must not pass for a successful run.
int CheckReportWritten(int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::fprintf(stderr, "%s : Error - Cannot write to standard output.\n", UpperCase(run.progname).c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Else the first files opened would take the numbers of closed standard
  // streams, and the report would be written into a converted file.
  dos::OpenClosedStandardStreams();
  int status;
  try {
    status = Run(argc, argv);
  } catch (const ProcessExit& exit) {
    status = exit.status;
  } catch (const std::bad_alloc&) {
    status = OutOfMemory();
  }
  // Closes, and so flushes, a work file a fatal error left open; nothing is removed.
  run.infile.reset();
  run.outfile.reset();
  return CheckReportWritten(status);
}
