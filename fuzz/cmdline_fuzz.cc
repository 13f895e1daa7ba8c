// The command line on arbitrary arguments (the input cut at NUL bytes). The
// usage text, a wrong argument and a missing specification are normal
// outcomes; an accepted command line holds every non-option argument.
#include <algorithm>
#include <variant>

#include "common/report.h"
#include "driver/cmdline.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SilenceConsole();
  std::vector<std::string> arguments = {"incwrap"};
  std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= text.size() && arguments.size() < 32) {
    std::size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    arguments.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  ProgramName program = ProgramNameOf(argv[0]);
  std::vector<std::string> specifications;
  Options options;
  // Read without printing: a wrong argument would be named on standard error.
  auto read = ReadCommandLine(std::vector<std::string>(arguments.begin() + 1, arguments.end()), program);
  if (const UsageError* error = std::get_if<UsageError>(&read)) {
    FUZZ_CHECK(!error->reason.empty() && !error->argument.empty(), "a wrong argument is named with a reason");
    return 0;
  }
  if (std::holds_alternative<HelpAsked>(read)) return 0;
  specifications = std::get<CommandLine>(read).specifications;
  options = std::get<CommandLine>(read).options;
  if (specifications.empty()) return 0;  // the fatal error "No input file(s) specified."
  // Every argument that is not an option, in order, as typed: after "--"
  // all of them; an empty one names nothing.
  std::vector<std::string> expected;
  bool options_ended = false;
  long depth = 0;  // the last -d= counts
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!options_ended && argument == "--") {
      options_ended = true;
    } else if (options_ended || argument.empty() || (argument[0] != '-' && argument[0] != '/')) {
      if (!argument.empty()) expected.push_back(argument);
    } else if (argument.size() >= 3 && (argument[1] == 'd' || argument[1] == 'D') && argument[2] == '=') {
      std::string digits = argument.substr(3);
      FUZZ_CHECK(!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos,
                 "a depth is digits only");
      depth = 0;
      for (char c : digits) depth = std::min(depth * 10 + (c - '0'), 100000L);
    }
  }
  FUZZ_CHECK(!specifications.empty() && specifications == expected,
             "every specification accepted, as typed and in order");
  FUZZ_CHECK(depth <= 32767 && options.Depth == depth, "the depth is the last number given, at most 32767");
  return 0;
}
