// The command line: options, the input specification, the support file names
// and the program's own path.
#pragma once

#include <string>
#include <vector>

// Returns the input specifications in the order given; the first is also
// left in run.inputfile. After "--" every argument is a specification.
std::vector<std::string> ParseArguments(int argc, char** argv);

// True when "--version" stands among the options: the run then prints only
// its version, before anything else is looked at.
bool VersionAsked(int argc, char** argv);

// Exit statuses after the usage text: asked for with -h or -?, or brought by
// a wrong argument, which must not pass for a successful run.
constexpr int kUsageAsked = 0;
constexpr int kUsageError = 2;

// Prints the usage text and ends the run with `status`.
[[noreturn]] void Usage(int status);
