// The command line: options, the input specification, the support file names
// and the program's own path.
#pragma once

#include <string>

void ParseArguments(int argc, char** argv);

// Prints the usage text and ends the run with status 0.
[[noreturn]] void Usage();

// Letters a to z become A to Z; every other byte is kept.
std::string UpperCase(const std::string& intext);
