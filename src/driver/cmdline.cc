#include "driver/cmdline.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "common/console.h"
#include "common/report.h"
#include "host/program.h"
#include "host/stdout.h"
#include "host/path.h"

namespace {

const OptionSpec kOptions[] = {
    {"H", OptionKind::kHelp, ""},
    {"?", OptionKind::kHelp, "\tbrings up this usage message."},
    {"-HELP", OptionKind::kHelp, nullptr},
    {"-VERSION", OptionKind::kVersion, nullptr},
    {"I", OptionKind::kFlag, "\tignore the case of header files/wrapper text.", &Options::IgnoreCase},
    {"NW", OptionKind::kFlag, "\tdo not compare inputfile to current wrapper text.", &Options::NoWrapCheck},
    {"D", OptionKind::kDepth,
     "\tspecify the number of 'ifdef's allowed to encase.\n\t\tthe header being replaced, before complaining."},
    {"W", OptionKind::kFileName, "specify new wrapper text file.", nullptr, &CommandLine::wrapperfile},
    {"C", OptionKind::kFileName, "specify new changes file.", nullptr, &CommandLine::conversionfile},
    {"L", OptionKind::kFlag, "\tlist suggested changes only (do not alter file)", &Options::ListOnly},
    {"R", OptionKind::kFlag, "\talso convert matching files in subdirectories.", &Options::Recurse},
    {"B", OptionKind::kFlag, "\tkeep the whole name in backups and work files (name.ext.bak).", &Options::WholeName},
    {"U", OptionKind::kFlag, "\tundo: put each converted file back as it was, from its backup.", &Options::Undo},
    {"-", OptionKind::kEndOfOptions, nullptr},
};

const char* const kEndOfOptions = "--";
const char* const kUnknownOption = "unknown option";

bool IsLong(const OptionSpec& option) { return option.name[0] == '-'; }

std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The option an argument names, by its upper-cased text: a long option
// whole, after "--"; any other by the character after the prefix.
const OptionSpec* FindOption(const std::string& upper) {
  if (upper.size() < 2) return nullptr;
  bool long_form = upper[0] == '-' && upper[1] == '-';
  for (const OptionSpec& option : kOptions) {
    if (IsLong(option) ? long_form && upper.substr(1) == option.name : !long_form && upper[1] == option.name[0]) {
      return &option;
    }
  }
  return nullptr;
}

// The -d= number: decimal digits only, 0 to 32767; any other text (empty, a
// sign, white space, letters, a larger number) is none.
std::optional<std::int16_t> DepthNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > INT16_MAX) return std::nullopt;
  }
  return static_cast<std::int16_t>(value);
}

// An argument that begins like an option: its effect on `line`, or why it
// brings the usage text ("" where it asks for the usage text itself).
std::optional<std::string> ApplyOption(const std::string& typed, CommandLine& line) {
  std::string upper = UpperCase(typed);
  const OptionSpec* option = FindOption(upper);
  if (option == nullptr) return kUnknownOption;
  // The option's name as matched, and what follows it.
  std::string name = upper.substr(0, 1) + option->name;
  bool valued = upper.compare(0, name.size() + 1, name + "=") == 0;
  switch (option->kind) {
    case OptionKind::kHelp:
      return "";
    case OptionKind::kVersion:
      return std::nullopt;
    case OptionKind::kFlag:
      if (upper == name) {
        line.options.*option->flag = true;
        return std::nullopt;
      }
      if (upper.compare(0, name.size(), name) == 0) return "takes no value";
      return kUnknownOption;
    case OptionKind::kDepth: {
      std::optional<std::int16_t> depth;
      if (valued) depth = DepthNumber(typed.substr(name.size() + 1));
      if (!depth) return TypedName(*option) + " takes a number from 0 to 32767";
      line.options.Depth = *depth;
      return std::nullopt;
    }
    case OptionKind::kFileName:
      if (!valued) return "-w= and -c= need a file name";
      line.*option->file = typed.substr(name.size() + 1);
      return std::nullopt;
    case OptionKind::kEndOfOptions:
      break;  // only as "--" by itself, which never comes here
  }
  return kUnknownOption;
}

// A full path on Linux reads as option letters after a slash: an argument
// that names no option, or holds a second slash before any equals sign
// ("/lib/x.c" rather than "/c=lib/x"), is taken for a path.
bool IsAbsolutePath(const std::string& argument, const std::string& reason) {
  if (argument[0] != '/') return false;
  std::size_t slash = argument.find('/', 1);
  return reason == kUnknownOption || (slash != std::string::npos && slash < argument.find('='));
}

// The option as the usage text shows it: "-nw", "-d=va", "-w=file.ext".
std::string UsageName(const OptionSpec& option) {
  std::string shown = "-" + LowerCase(option.name);
  if (option.kind == OptionKind::kDepth) shown += "=va";
  if (option.kind == OptionKind::kFileName) shown += "=file.ext";
  return shown;
}

// Says on standard error which argument was wrong, below what the report has
// printed so far.
void SayWrongArgument(Console& console, const UsageError& error) {
  console.Flush();
  host::console::WriteError("incwrap: " + ShownAsSpelled(error.argument) + ": " + error.reason + "\n");
}

}  // namespace

std::span<const OptionSpec> OptionTable() { return kOptions; }

std::string TypedName(const OptionSpec& option) {
  std::string typed = "-" + LowerCase(option.name);
  if (option.kind == OptionKind::kDepth || option.kind == OptionKind::kFileName) typed += "=";
  return typed;
}

bool VersionAsked(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string upper = UpperCase(argv[i]);
    if (upper == kEndOfOptions) return false;
    const OptionSpec* option = FindOption(upper);
    if (option != nullptr && option->kind == OptionKind::kVersion) return true;
  }
  return false;
}

ProgramName ProgramNameOf(const char* argv0) {
  std::string path = host::ProgramPath(argv0);
  return {path, host::fnsplit(path)};
}

std::variant<CommandLine, HelpAsked, UsageError> ReadCommandLine(const std::vector<std::string>& arguments,
                                                                 const ProgramName& program) {
  CommandLine line;
  line.program = program;

  bool options_ended = false;
  for (const std::string& argument : arguments) {
    if (!options_ended && argument == kEndOfOptions) {
      options_ended = true;
    } else if (options_ended || argument.empty() || (argument[0] != '-' && argument[0] != '/')) {
      // An empty argument names no file.
      if (argument.empty()) continue;
      line.specifications.push_back(argument);
    } else if (std::optional<std::string> reason = ApplyOption(argument, line)) {
      if (reason->empty()) return HelpAsked{};
      if (IsAbsolutePath(argument, *reason)) *reason = "an absolute path needs -- before it, as in incwrap -- /path/*.c";
      return UsageError{argument, *reason};
    }
  }
  return line;
}

CommandLine ParseArguments(const Reporter& report, int argc, char** argv, const ProgramName& program) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::variant<CommandLine, HelpAsked, UsageError> read = ReadCommandLine(arguments, program);
  if (std::holds_alternative<HelpAsked>(read)) Usage(report, kUsageAsked);
  if (const UsageError* error = std::get_if<UsageError>(&read)) {
    SayWrongArgument(report.console(), *error);
    Usage(report, kUsageError);
  }
  CommandLine& line = std::get<CommandLine>(read);
  if (line.specifications.empty()) report.Perr("No input file(s) specified.\n");
  return line;
}

void Usage(const Reporter& report, int status) {
  Console& console = report.console();
  // The options a run is shaped by, those naming a file last.
  std::string bracket;
  for (bool files : {false, true}) {
    for (const OptionSpec& option : kOptions) {
      if (option.help == nullptr || option.kind == OptionKind::kHelp) continue;
      if ((option.kind == OptionKind::kFileName) != files) continue;
      if (!bracket.empty()) bracket += " ";
      bracket += UsageName(option);
    }
  }
  console.Print("Usage: %s infile(s) [%s]\n", ShownName(host::fnsplit(report.SigningPath()).name).c_str(),
                bracket.c_str());
  std::string shown;
  for (const OptionSpec& option : kOptions) {
    if (option.help == nullptr) continue;
    if (!shown.empty()) shown += " ";
    shown += UsageName(option);
    if (option.help[0] == '\0') continue;
    console.Print("\t%s %s\n", shown.c_str(), option.help);
    shown.clear();
  }
  console.Print("\nWild cards are allowed in the input file spec.\n");
  console.Print("The arguments are not case sensitive.\n");
  console.Flush();
  throw ProcessExit{status};
}
