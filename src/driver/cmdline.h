// The command line: options, the input specification, the support file names
// and the program's own path.
#pragma once

#include <string>

void ParseArguments(int argc, char** argv);

// Exit statuses after the usage text: asked for with -h or -?, or brought by
// a wrong argument, which must not pass for a successful run.
constexpr int kUsageAsked = 0;
constexpr int kUsageError = 2;

// Prints the usage text and ends the run with `status`.
[[noreturn]] void Usage(int status);

// Letters a to z become A to Z; every other byte is kept.
std::string UpperCase(const std::string& intext);
