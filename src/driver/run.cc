/*
 * Runs the program from banner to exit status: rebuilds a null-ended argv from the host's
 * arguments, prints the banner, parses the command line, loads the support files and the file
 * list, then converts each listed file in order and counts its outcome. Each failure returned from
 * below goes to report.Fail; the totals give the exit status.
 */
#include "driver/run.h"

#include <string>
#include <utility>
#include <vector>

#include "common/failure.h"
#include "driver/cmdline.h"
#include "driver/converter.h"
#include "driver/listing.h"
#include "driver/supportfiles.h"
#include "driver/totals.h"
#include "host/program.h"

namespace {

const char* const kTitle = "ZAzevuru UNIX to DOS C Preprocessor ";
const char* const kOwnerNotice = "- incwrap " INCWRAP_VERSION " for " INCWRAP_HOST_NAME ", by the incwrap developers";

}  // namespace

int Run(Reporter& report, host::Context& context, host::FileSystem& filesystem, int given_argc, char** given_argv) {
  // The arguments as the program holds names (UTF-8 on Windows).
  std::vector<std::string> arguments = host::Arguments(given_argc, given_argv);
  // Pointers into the strings of `arguments`, which is not changed after this, so they stay valid
  // for the whole run.
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  int argc = static_cast<int>(arguments.size());
  char** argv = pointers.data();
  // One line and nothing else, for scripts.
  if (VersionAsked(argc, argv)) {
    report.console().Print("incwrap %s\n", INCWRAP_VERSION);
    return 0;
  }
  report.console().Print("%s%s\n", kTitle, kOwnerNotice);
  // Null stands for argv[0] when there are no arguments.
  ProgramName program = ProgramNameOf(argc > 0 ? argv[0] : nullptr);
  report.SetSigningPath(program.path);
  const CommandLine line = ParseArguments(report, argc, argv, program);
  Result<SupportFiles> support = LoadSupportFiles(line);
  if (!support) report.Fail(support.failure());
  Result<FileList> list = ListFiles(context, report, line.specifications, line.options);
  if (!list) report.Fail(list.failure());
  // The listing's `visited` record moves into the converter; only `list->files` is read after
  // this.
  Converter converter(context, report, line.options, line.program.path, filesystem, *support, list->files,
                      std::move(list->visited));
  RunTotals totals;
  for (const ListedFile& file : list->files) {
    // A failure ends the run: the files before keep their results, the
    // ones after are not touched.
    Result<ConvertedFile> converted = converter.ConvertFile(file);
    if (!converted) report.Fail(converted.failure());
    totals.Count(converted->outcome, converted->changesmade);
    report.console().PartDone();
  }
  totals.PrintTotal(report.console(), line.options);
  return totals.ExitStatus();
}
