#include "driver/cmdline.h"

#include <cstdint>

#include "common/runstate.h"
#include "dos/console.h"
#include "dos/host.h"
#include "dos/path.h"
#include "dos/wildcard.h"
#include "driver/report.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The -d= number: white space, an optional sign, digits up to the first other
// character, reduced exactly into the signed 16-bit range however many
// digits there are.
std::int16_t DepthNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint32_t value = 0;  // kept modulo 65536
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = (value * 10 + static_cast<std::uint32_t>(text[i] - '0')) % 65536;
  }
  if (negative) value = (65536 - value) % 65536;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// The text after "X=" in an option, or usage when the equals sign is missing.
std::string OptionValue(const std::string& typed, const std::string& upper) {
  if (upper.size() < 3 || upper[2] != '=') Usage(kUsageError);
  return typed.substr(3);
}

void ParseOption(const std::string& typed) {
  std::string upper = UpperCase(typed);
  char selector = upper.size() > 1 ? upper[1] : '\0';
  switch (selector) {
    case '?':
    case 'H':
      Usage(kUsageAsked);
    case 'I':
      if (upper.size() != 2) Usage(kUsageError);
      run.options.IgnoreCase = 1;
      break;
    case 'N':
      if (upper != upper.substr(0, 1) + "NW") Usage(kUsageError);
      run.options.NoWrapCheck = 1;
      break;
    case 'L':
      if (upper.size() != 2) Usage(kUsageError);
      run.options.ListOnly = 1;
      break;
    case 'R':
      if (upper.size() != 2) Usage(kUsageError);
      run.options.Recurse = 1;
      break;
    case 'D':
      run.options.Depth = DepthNumber(OptionValue(typed, upper));
      if (run.options.Depth < 0) Usage(kUsageError);
      break;
    case 'C':
      run.conversionfile = OptionValue(typed, upper);
      break;
    case 'W':
      run.wrapperfile = OptionValue(typed, upper);
      break;
    default:
      Usage(kUsageError);
  }
}

}  // namespace

std::string UpperCase(const std::string& intext) { return dos::AsciiUpper(intext); }

void ParseArguments(int argc, char** argv) {
  run.options = Options{};
  run.progname = dos::ProgramPath(argc > 0 ? argv[0] : nullptr);
  dos::PathParts self = dos::fnsplit(run.progname);
  run.drive = self.drive;
  run.dir = self.dir;
  run.name = self.name;
  run.ext = self.ext;

  bool have_input = false;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument.empty() || (argument[0] != '-' && argument[0] != '/')) {
      if (have_input) Usage(kUsageError);
      run.inputfile = argument;
      have_input = true;
      continue;
    }
    ParseOption(argument);
  }
  if (run.inputfile.empty()) Perr("No input file(s) specified.\n");
}

void Usage(int status) {
  dos::console::Print("Usage: %s infile(s) [-i -nw -d=va -l -r ", UpperCase(run.name).c_str());
  dos::console::Print("-w=file.ext -c=file.ext]\n");
  dos::console::Print("\t-h -? \tbrings up this usage message.\n");
  dos::console::Print("\t-i \tignore the case of header files/wrapper text.\n");
  dos::console::Print("\t-nw \tdo not compare inputfile to current wrapper text.\n");
  dos::console::Print("\t-d=va \tspecify the number of 'ifdef's allowed to encase.\n");
  dos::console::Print("\t\tthe header being replaced, before complaining.\n");
  dos::console::Print("\t-w=file.ext specify new wrapper text file.\n");
  dos::console::Print("\t-c=file.ext specify new changes file.\n");
  dos::console::Print("\t-l \tlist suggested changes only (do not alter file)\n");
  dos::console::Print("\t-r \talso convert matching files in subdirectories.\n");
  dos::console::Print("\nWild cards are allowed in the input file spec.\n");
  dos::console::Print("The arguments are not case sensitive.\n");
  dos::console::Flush();
  throw ProcessExit{status};
}
