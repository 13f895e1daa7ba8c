// The command line: options, the input specification, the support file names
// and the program's own path.
#pragma once

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "common/options.h"
#include "common/report.h"
#include "host/path.h"

// The program's own path, and its split.
struct ProgramName {
  std::string path;
  host::PathParts parts;
};

// What the command line asks of the run; read only after.
struct CommandLine {
  Options options;
  // In the order given. After "--" every argument is a specification.
  std::vector<std::string> specifications;
  std::string conversionfile = "XLATEHDR";
  std::string wrapperfile = "WRAPPER";
  ProgramName program;
};

// What an option does, and so what may follow its name.
enum class OptionKind {
  kHelp,          // the usage text; anything may follow a one-letter name
  kVersion,       // only the version (looked for before anything else)
  kFlag,          // yes or no: nothing may follow the name
  kDepth,         // "=" and a number from 0 to 32767
  kFileName,      // "=" and a file name
  kEndOfOptions,  // every argument after it is a specification
};

// One option of the program. Its name is written after the prefix (- or /)
// in capitals, as it is matched after upper-casing; a name that itself
// begins with "-" is a long option and is matched whole.
struct OptionSpec {
  const char* name;
  OptionKind kind;
  // Its text in the usage text, after the option and a blank; "" puts the
  // option on the line of the next one; nullptr leaves it out.
  const char* help;
  bool Options::*flag = nullptr;             // kFlag
  std::string CommandLine::*file = nullptr;  // kFileName
};

// Every option the program takes, in the order of the usage text. The
// parsing, the usage text and the test of the manual page follow it.
std::span<const OptionSpec> OptionTable();

// The option as a user types it, with its equals sign where it takes a value:
// "-nw", "-d=", "--help".
std::string TypedName(const OptionSpec& option);

// An argument that brings the usage text, as typed, and why.
struct UsageError {
  std::string argument;
  std::string reason;
};

// -h, -? or --help.
struct HelpAsked {};

// The command line read without printing anything: a run (with no
// specification where none was given), the usage text, or a wrong argument.
// Nothing after the first argument that brings the usage text is looked at.
std::variant<CommandLine, HelpAsked, UsageError> ReadCommandLine(const std::vector<std::string>& arguments,
                                                                 const ProgramName& program);

// The running executable, found from `argv0`.
ProgramName ProgramNameOf(const char* argv0);

// The command line of the program `program`; ends the run with the usage
// text or a fatal error, through `report`, where it asks for no run. A wrong
// argument is first named on standard error, with the reason.
CommandLine ParseArguments(const Reporter& report, int argc, char** argv, const ProgramName& program);

// True when "--version" stands among the options: the run then prints only
// its version, before anything else is looked at.
bool VersionAsked(int argc, char** argv);

// Exit statuses after the usage text: asked for with -h or -?, or brought by
// a wrong argument, which must not pass for a successful run.
constexpr int kUsageAsked = 0;
constexpr int kUsageError = 2;

// Prints the usage text on the console of `report`, under the name of the
// program its errors are signed with, and ends the run with `status`.
[[noreturn]] void Usage(const Reporter& report, int status);
