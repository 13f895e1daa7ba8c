// The command line: options, the input specification, the support file names
// and the program's own path.
#pragma once

#include <string>
#include <vector>

#include "common/options.h"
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

// The running executable, found from `argv0`.
ProgramName ProgramNameOf(const char* argv0);

// The command line of the program `program`; ends the run with the usage
// text or a fatal error where it asks for no run.
CommandLine ParseArguments(int argc, char** argv, const ProgramName& program);

// True when "--version" stands among the options: the run then prints only
// its version, before anything else is looked at.
bool VersionAsked(int argc, char** argv);

// Exit statuses after the usage text: asked for with -h or -?, or brought by
// a wrong argument, which must not pass for a successful run.
constexpr int kUsageAsked = 0;
constexpr int kUsageError = 2;

// Prints the usage text, under the name of the program errors are signed
// with, and ends the run with `status`.
[[noreturn]] void Usage(int status);
