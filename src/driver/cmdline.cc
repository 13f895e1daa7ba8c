#include "driver/cmdline.h"

#include <cstdint>
#include <vector>

#include "common/console.h"
#include "common/report.h"
#include "host/console.h"
#include "host/program.h"
#include "host/path.h"
#include "host/wildcard.h"

namespace {

// The -d= number: decimal digits only, 0 to 32767; any other text (empty, a
// sign, white space, letters, a larger number) is a usage error.
std::int16_t DepthNumber(const std::string& text) {
  if (text.empty()) Usage(kUsageError);
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') Usage(kUsageError);
    value = value * 10 + (c - '0');
    if (value > INT16_MAX) Usage(kUsageError);
  }
  return static_cast<std::int16_t>(value);
}

// The text after "X=" in an option, or usage when the equals sign is missing.
std::string OptionValue(const std::string& typed, const std::string& upper) {
  if (upper.size() < 3 || upper[2] != '=') Usage(kUsageError);
  return typed.substr(3);
}

void ParseOption(const std::string& typed, CommandLine& line) {
  std::string upper = UpperCase(typed);
  if (upper == "--HELP") Usage(kUsageAsked);
  char selector = upper.size() > 1 ? upper[1] : '\0';
  switch (selector) {
    case '?':
    case 'H':
      Usage(kUsageAsked);
    case 'I':
      if (upper.size() != 2) Usage(kUsageError);
      line.options.IgnoreCase = 1;
      break;
    case 'N':
      if (upper != upper.substr(0, 1) + "NW") Usage(kUsageError);
      line.options.NoWrapCheck = 1;
      break;
    case 'L':
      if (upper.size() != 2) Usage(kUsageError);
      line.options.ListOnly = 1;
      break;
    case 'R':
      if (upper.size() != 2) Usage(kUsageError);
      line.options.Recurse = 1;
      break;
    case 'B':
      if (upper.size() != 2) Usage(kUsageError);
      line.options.WholeName = 1;
      break;
    case 'D':
      line.options.Depth = DepthNumber(OptionValue(typed, upper));
      break;
    case 'C':
      line.conversionfile = OptionValue(typed, upper);
      break;
    case 'W':
      line.wrapperfile = OptionValue(typed, upper);
      break;
    default:
      Usage(kUsageError);
  }
}

}  // namespace

bool VersionAsked(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string upper = UpperCase(argv[i]);
    if (upper == "--") return false;
    if (upper == "--VERSION") return true;
  }
  return false;
}

ProgramName ProgramNameOf(const char* argv0) {
  std::string path = host::ProgramPath(argv0);
  return {path, host::fnsplit(path)};
}

CommandLine ParseArguments(int argc, char** argv, const ProgramName& program) {
  CommandLine line;
  line.program = program;

  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (!options_ended && argument == "--") {
      options_ended = true;
    } else if (options_ended || argument.empty() || (argument[0] != '-' && argument[0] != '/')) {
      // An empty argument names no file.
      if (argument.empty()) continue;
      line.specifications.push_back(argument);
    } else {
      ParseOption(argument, line);
    }
  }
  if (line.specifications.empty()) Perr("No input file(s) specified.\n");
  return line;
}

void Usage(int status) {
  TheConsole().Print("Usage: %s infile(s) [-i -nw -d=va -l -r -b ", UpperCase(host::fnsplit(SigningPath()).name).c_str());
  TheConsole().Print("-w=file.ext -c=file.ext]\n");
  TheConsole().Print("\t-h -? \tbrings up this usage message.\n");
  TheConsole().Print("\t-i \tignore the case of header files/wrapper text.\n");
  TheConsole().Print("\t-nw \tdo not compare inputfile to current wrapper text.\n");
  TheConsole().Print("\t-d=va \tspecify the number of 'ifdef's allowed to encase.\n");
  TheConsole().Print("\t\tthe header being replaced, before complaining.\n");
  TheConsole().Print("\t-w=file.ext specify new wrapper text file.\n");
  TheConsole().Print("\t-c=file.ext specify new changes file.\n");
  TheConsole().Print("\t-l \tlist suggested changes only (do not alter file)\n");
  TheConsole().Print("\t-r \talso convert matching files in subdirectories.\n");
  TheConsole().Print("\t-b \tkeep the whole name in backups and work files (name.ext.bak).\n");
  TheConsole().Print("\nWild cards are allowed in the input file spec.\n");
  TheConsole().Print("The arguments are not case sensitive.\n");
  TheConsole().Flush();
  throw ProcessExit{status};
}
