/*
 * Tests the command line reader by its results. Parse runs ParseArguments under a capturing
 * reporter and turns the exit status into an Outcome, and TableOfArgumentLists checks a State
 * built from the returned CommandLine against a table of argument lists. ReadCommandLine is called
 * directly where the reason for a wrong argument matters. Standard error is captured where the
 * line naming that argument is checked. Further tests check the option table's own rules, the
 * order of specifications, VersionAsked and the program's own path.
 */
#include "driver/cmdline.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "common/report.h"
#include "support/capture.h"
#include "support/onlyon.h"

namespace {

// The usage text as this test program shows it: its own name, upper-cased.
const std::string kUsageText =
    "Usage: DRIVER_TESTS infile(s) [-i -nw -d=va -l -r -b -u -w=file.ext -c=file.ext]\n"
    "\t-h -? \tbrings up this usage message.\n"
    "\t-i \tignore the case of header files/wrapper text.\n"
    "\t-nw \tdo not compare inputfile to current wrapper text.\n"
    "\t-d=va \tspecify the number of 'ifdef's allowed to encase.\n"
    "\t\tthe header being replaced, before complaining.\n"
    "\t-w=file.ext specify new wrapper text file.\n"
    "\t-c=file.ext specify new changes file.\n"
    "\t-l \tlist suggested changes only (do not alter file)\n"
    "\t-r \talso convert matching files in subdirectories.\n"
    "\t-b \tkeep the whole name in backups and work files (name.ext.bak).\n"
    "\t-u \tundo: put each converted file back as it was, from its backup.\n"
    "\nWild cards are allowed in the input file spec.\n"
    "The arguments are not case sensitive.\n";

// kHelp is status 0 and kUsage status 2, after the usage text. kNoInput is the fatal error, whose
// status Parse expects to be 1.
enum class Outcome { kParsed, kHelp, kUsage, kNoInput };

// What the command line asks for, as ParseArguments returns it.
struct State {
  // The field order is relied on twice: Parse fills a State positionally, and the designated
  // initializers in the table must follow the declaration order.
  bool IgnoreCase = false;
  std::int16_t Depth = 0;
  bool NoWrapCheck = false;
  bool ListOnly = false;
  std::string inputfile = "";
  // These defaults equal those of CommandLine, so a case that sets no -c= or -w= compares equal.
  std::string conversionfile = "XLATEHDR";
  std::string wrapperfile = "WRAPPER";
  bool Recurse = false;
  bool WholeName = false;
  bool Undo = false;

  // The defaulted comparison checks each field in turn, which lets EXPECT_EQ compare whole States.
  bool operator==(const State&) const = default;
};

// Lets gtest print a State that differs, one field per option letter.
std::ostream& operator<<(std::ostream& out, const State& s) {
  return out << "{i=" << s.IgnoreCase << " d=" << s.Depth << " nw=" << s.NoWrapCheck << " l=" << s.ListOnly
             << " in='" << s.inputfile << "' c='" << s.conversionfile << "' w='" << s.wrapperfile
             << "' r=" << s.Recurse << " b=" << s.WholeName << " u=" << s.Undo << "}";
}

struct Case {
  std::vector<std::string> args;  // after the program's own path
  // kHelp, kUsage and kNoInput cases leave state empty, because no CommandLine is returned to
  // compare.
  Outcome outcome;
  // The command line returned; only where it is parsed.
  std::optional<State> state;
};

struct Result {
  Outcome outcome;
  std::string console;
  // Stays default-constructed unless ParseArguments returned.
  State state;
  std::vector<std::string> specifications;
};

// The program every test parses for: this test program.
const ProgramName& Program() {
  // Built once and shared by every test, so the executable's path is resolved a single time.
  static const ProgramName program = ProgramNameOf("driver_tests");
  return program;
}

Result Parse(const std::vector<std::string>& args) {
  // The placeholder argv[0]; ParseArguments skips it and reads only the rest.
  std::vector<std::string> texts = {"driver_tests"};
  texts.insert(texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers point into `texts`, which is not changed afterwards and outlives every use of
  // argv.
  for (std::string& text : texts) argv.push_back(text.data());
  // The terminating null of a real argv; argc still counts only the texts.
  argv.push_back(nullptr);

  std::optional<CommandLine> line;
  testsupport::Captured captured = testsupport::RunCapturing(
      [&](const Reporter& report) {
        // When the run ends inside ParseArguments, emplace never completes and `line` stays empty.
        line.emplace(ParseArguments(report, static_cast<int>(texts.size()), argv.data(), Program()));
      },
      Program().path);
  // Starts as kParsed and is changed only when the run ended.
  Result result{Outcome::kParsed, captured.console, {}, {}};
  if (captured.ended) {
    switch (captured.status) {
      case 0:
        result.outcome = Outcome::kHelp;
        break;
      case 2:
        result.outcome = Outcome::kUsage;
        break;
      default:
        result.outcome = Outcome::kNoInput;
        // Any other status is counted as kNoInput, but it fails the test unless it is 1.
        EXPECT_EQ(captured.status, 1);
    }
  }
  if (line) {
    // A returned CommandLine and an ended run must not both happen.
    EXPECT_FALSE(captured.ended);
    const Options& o = line->options;
    result.specifications = line->specifications;
    // front() needs a specification. ParseArguments returns only when it has one, because an empty
    // list ends the run (the kNoInput cases).
    result.state = {o.IgnoreCase,          o.Depth,        o.NoWrapCheck, o.ListOnly, result.specifications.front(),
                    line->conversionfile, line->wrapperfile, o.Recurse,     o.WholeName, o.Undo};
  }
  return result;
}

std::string Describe(const std::vector<std::string>& args) {
  std::string text;
  // Brackets make empty arguments and trailing blanks visible: {"", "a.c"} gives "[] [a.c] ".
  for (const std::string& arg : args) text += "[" + arg + "] ";
  return text;
}

State In(const std::string& spec) { return State{.inputfile = spec}; }
// Every depth case uses "a.c" as its only specification; .Depth precedes .inputfile as in State.
State Depth(std::int16_t depth) { return State{.Depth = depth, .inputfile = "a.c"}; }

const Outcome kParsed = Outcome::kParsed;
const Outcome kHelp = Outcome::kHelp;    // the usage text, status 0
const Outcome kUsage = Outcome::kUsage;  // the usage text, status 2
const Outcome kNoInput = Outcome::kNoInput;

// Each entry is an argument list, the outcome it must bring and, where parsed, the whole State.
// Some worked cases: "-d=0000…32767" is accepted because the running value never passes 32767.
// "-d=65537" is refused rather than wrapping round to 1 in 16 bits. "-help" and "-?x=1" bring help
// because one-letter help options ignore what follows. "/tmp/a.c" is refused because it reads as
// options.
const Case kCases[] = {
    // Every spelling of every option; names are kept as typed.
    {{"a.c"}, kParsed, In("a.c")},
    {{"Src/Foo*.C"}, kParsed, In("Src/Foo*.C")},
    {{"-i", "a.c"}, kParsed, State{.IgnoreCase = true, .inputfile = "a.c"}},
    {{"a.c", "-I"}, kParsed, State{.IgnoreCase = true, .inputfile = "a.c"}},
    {{"/i", "a.c"}, kParsed, State{.IgnoreCase = true, .inputfile = "a.c"}},
    {{"/I", "a.c", "-i"}, kParsed, State{.IgnoreCase = true, .inputfile = "a.c"}},
    {{"-nw", "a.c"}, kParsed, State{.NoWrapCheck = true, .inputfile = "a.c"}},
    {{"/NW", "a.c"}, kParsed, State{.NoWrapCheck = true, .inputfile = "a.c"}},
    {{"-Nw", "a.c", "/nW"}, kParsed, State{.NoWrapCheck = true, .inputfile = "a.c"}},
    {{"-l", "a.c"}, kParsed, State{.ListOnly = true, .inputfile = "a.c"}},
    {{"/L", "a.c"}, kParsed, State{.ListOnly = true, .inputfile = "a.c"}},
    {{"-r", "a.c"}, kParsed, State{.inputfile = "a.c", .Recurse = true}},
    {{"a.c", "-R"}, kParsed, State{.inputfile = "a.c", .Recurse = true}},
    {{"/r", "a.c", "/R"}, kParsed, State{.inputfile = "a.c", .Recurse = true}},
    {{"-b", "a.c"}, kParsed, State{.inputfile = "a.c", .WholeName = true}},
    {{"a.c", "-B", "/b", "/B"}, kParsed, State{.inputfile = "a.c", .WholeName = true}},
    {{"-u", "a.c"}, kParsed, State{.inputfile = "a.c", .Undo = true}},
    {{"a.c", "/U", "-l"}, kParsed, State{.ListOnly = true, .inputfile = "a.c", .Undo = true}},
    {{"a.c", "-ux"}, kUsage, {}},
    {{"-c=My.Tab", "a.c"}, kParsed, State{.inputfile = "a.c", .conversionfile = "My.Tab"}},
    {{"/C=dir\\x", "a.c"}, kParsed, State{.inputfile = "a.c", .conversionfile = "dir\\x"}},
    {{"-c=", "a.c"}, kParsed, State{.inputfile = "a.c", .conversionfile = ""}},
    {{"-w=Wrap.Txt", "a.c"}, kParsed, State{.inputfile = "a.c", .wrapperfile = "Wrap.Txt"}},
    {{"/W=", "a.c"}, kParsed, State{.inputfile = "a.c", .wrapperfile = ""}},
    {{"-c==x", "a.c"}, kParsed, State{.inputfile = "a.c", .conversionfile = "=x"}},
    {{"-i", "-nw", "-l", "-r", "-d=4", "-c=t", "-w=u", "x.c"},
     kParsed,
     State{true, 4, true, true, "x.c", "t", "u", true}},
    // The last -d=, -c= and -w= counts.
    {{"-d=3", "a.c", "-D=5"}, kParsed, Depth(5)},
    {{"-d=3", "a.c", "-d=0"}, kParsed, Depth(0)},
    {{"-d=3", "a.c", "-d="}, kUsage, {}},
    {{"-c=one", "-w=two", "a.c", "/c=three", "/W=four"},
     kParsed,
     State{.inputfile = "a.c", .conversionfile = "three", .wrapperfile = "four"}},
    {{"-c=one", "a.c", "-c="}, kParsed, State{.inputfile = "a.c", .conversionfile = ""}},

    // The -d= number: decimal digits only, 0 to 32767.
    {{"a.c", "-d=0"}, kParsed, Depth(0)},
    {{"a.c", "-d=007"}, kParsed, Depth(7)},
    {{"a.c", "-d=32767"}, kParsed, Depth(32767)},
    {{"a.c", "-d=0000000000000000000000000000000000000032767"}, kParsed, Depth(32767)},
    {{"a.c", "-d="}, kUsage, {}},
    {{"a.c", "-d=abc"}, kUsage, {}},
    {{"a.c", "-d=2abc"}, kUsage, {}},
    {{"a.c", "-d=+2"}, kUsage, {}},
    {{"a.c", "-d=-0"}, kUsage, {}},
    {{"a.c", "-d=-1"}, kUsage, {}},
    {{"a.c", "-d= 9"}, kUsage, {}},
    {{"a.c", "-d=9 "}, kUsage, {}},
    {{"a.c", "-d=3 4"}, kUsage, {}},
    {{"a.c", "-d=0x10"}, kUsage, {}},
    {{"a.c", "-d=32768"}, kUsage, {}},
    {{"a.c", "-d=65536"}, kUsage, {}},
    {{"a.c", "-d=65537"}, kUsage, {}},
    {{"a.c", "-d=65538"}, kUsage, {}},
    {{"a.c", "-d=-65535"}, kUsage, {}},
    {{"a.c", "-d=4294967303"}, kUsage, {}},
    {{"a.c", "-d=9999999999999999999999999999999999999999"}, kUsage, {}},

    // Malformed options, unknown letters, a lone prefix.
    {{"a.c", "-ix"}, kUsage, {}},
    {{"a.c", "-i="}, kUsage, {}},
    {{"a.c", "-lx"}, kUsage, {}},
    {{"a.c", "-rx"}, kUsage, {}},
    {{"a.c", "-rl"}, kUsage, {}},
    {{"a.c", "-bx"}, kUsage, {}},
    {{"a.c", "-b=1"}, kUsage, {}},
    {{"a.c", "/R="}, kUsage, {}},
    {{"a.c", "-nwx"}, kUsage, {}},
    {{"a.c", "-n"}, kUsage, {}},
    {{"a.c", "-nx"}, kUsage, {}},
    {{"a.c", "-wn"}, kUsage, {}},
    {{"a.c", "-d"}, kUsage, {}},
    {{"a.c", "-d5"}, kUsage, {}},
    {{"a.c", "-d:5"}, kUsage, {}},
    {{"a.c", "-c"}, kUsage, {}},
    {{"a.c", "-cfile"}, kUsage, {}},
    {{"a.c", "-w"}, kUsage, {}},
    {{"a.c", "-"}, kUsage, {}},
    {{"a.c", "/"}, kUsage, {}},
    {{"a.c", "-x"}, kUsage, {}},
    {{"a.c", "/Z"}, kUsage, {}},
    {{"a.c", "--i"}, kUsage, {}},
    {{"a.c", "-=x"}, kUsage, {}},
    // A specification that begins like an option is taken for one.
    {{"/tmp/a.c"}, kUsage, {}},
    {{"-a.c"}, kUsage, {}},

    // "--" ends the options: what follows is a specification, whatever it
    // begins with.
    {{"--", "/tmp/a.c"}, kParsed, In("/tmp/a.c")},
    {{"-i", "--", "-a.c"}, kParsed, State{.IgnoreCase = true, .inputfile = "-a.c"}},
    {{"--", "-h"}, kParsed, In("-h")},
    {{"--", "--"}, kParsed, In("--")},
    {{"--", "-l", "-x"}, kParsed, In("-l")},
    {{"a.c", "--"}, kParsed, In("a.c")},
    {{"--"}, kNoInput, {}},
    {{"---"}, kUsage, {}},

    // -h and -? whatever follows them and whatever else is given.
    {{"--help"}, kHelp, {}},
    {{"a.c", "--Help", "-x"}, kHelp, {}},
    {{"--helpx"}, kUsage, {}},
    {{"--", "--help"}, kParsed, In("--help")},
    {{"-h"}, kHelp, {}},
    {{"-H"}, kHelp, {}},
    {{"/?"}, kHelp, {}},
    {{"-help"}, kHelp, {}},
    {{"-?x=1"}, kHelp, {}},
    {{"a.c", "-i", "-?"}, kHelp, {}},
    {{"-i", "-nw", "-l", "-d=2", "a.c", "/h"}, kHelp, {}},

    // Several specifications: the first is the one in inputfile (the rest
    // in SeveralSpecificationsInTheirOrder below).
    {{"a.c", "b.c"}, kParsed, In("a.c")},
    {{"-i", "*.c", "-l", "*.h"}, kParsed, State{.IgnoreCase = true, .ListOnly = true, .inputfile = "*.c"}},

    // Once an argument brings the usage text nothing after it is looked at:
    // no later option takes effect, and a missing specification is not
    // reported.
    {{"-d=5", "-h", "-d=7", "-c=x", "-i"}, kHelp, {}},
    {{"-c=one", "-x", "-c=two", "a.c"}, kUsage, {}},
    {{"a.c", "-z", "-l", "b.c"}, kUsage, {}},
    {{"-x"}, kUsage, {}},
    {{"-d=40000"}, kUsage, {}},
    {{"a.c", "-?", "b.c"}, kHelp, {}},

    // No specification: the fatal error, after every option was taken.
    {{}, kNoInput, {}},
    {{"-i", "-nw", "-l", "-d=2", "-c=t", "-w=u"}, kNoInput, {}},
    {{""}, kNoInput, {}},
};

TEST(ParseArgumentsTest, TableOfArgumentLists) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(Describe(c.args));
    Result result = Parse(c.args);
    // ASSERT leaves the whole test at the first wrong outcome, so later cases are not run after
    // one.
    ASSERT_EQ(result.outcome, c.outcome);
    switch (c.outcome) {
      case Outcome::kParsed:
        // A parsed run prints nothing on the console.
        EXPECT_EQ(result.console, "");
        break;
      case Outcome::kHelp:
      case Outcome::kUsage:
        // Help and a wrong argument print the same usage text on the console; the naming of the
        // wrong argument goes to standard error instead.
        EXPECT_EQ(result.console, kUsageText);
        break;
      case Outcome::kNoInput:
        // The fatal error is signed with the program path upper-cased.
        EXPECT_EQ(result.console, UpperCase(Program().path) + " : Error - No input file(s) specified.\n");
        break;
    }
    if (c.state) {
      // Only cases that give a State have it compared.
      EXPECT_EQ(result.state, *c.state);
    }
  }
}

// A wrong argument is named as typed, with the reason; the first wrong one
// counts, and -h before it brings the usage text it asks for.
TEST(ReadCommandLineTest, AWrongArgumentIsNamedWithItsReason) {
  // The reasons are written out as literals, so any change to their wording in cmdline.cc fails
  // here.
  const std::string kUnknown = "unknown option";
  const std::string kNoValue = "takes no value";
  const std::string kDepth = "-d= takes a number from 0 to 32767";
  const std::string kFile = "-w= and -c= need a file name";
  const std::string kAbsolute = "an absolute path needs -- before it, as in incwrap -- /path/*.c";
  struct {
    std::vector<std::string> args;
    std::string argument;
    std::string reason;
  } cases[] = {
      {{"a.c", "-x"}, "-x", kUnknown},
      {{"-"}, "-", kUnknown},
      {{"--i"}, "--i", kUnknown},
      {{"---"}, "---", kUnknown},
      {{"--helpx"}, "--helpx", kUnknown},
      {{"--Versions"}, "--Versions", kUnknown},
      {{"-=x"}, "-=x", kUnknown},
      {{"-n"}, "-n", kUnknown},
      {{"-Nx"}, "-Nx", kUnknown},
      {{"a.c", "-lx"}, "-lx", kNoValue},
      {{"-Ix"}, "-Ix", kNoValue},
      {{"-i="}, "-i=", kNoValue},
      {{"-NWX"}, "-NWX", kNoValue},
      {{"-rl"}, "-rl", kNoValue},
      {{"-b=1"}, "-b=1", kNoValue},
      {{"-d"}, "-d", kDepth},
      {{"-d5"}, "-d5", kDepth},
      {{"-d:5"}, "-d:5", kDepth},
      {{"-d="}, "-d=", kDepth},
      {{"-d=abc"}, "-d=abc", kDepth},
      {{"-D=-1"}, "-D=-1", kDepth},
      {{"-d=32768"}, "-d=32768", kDepth},
      {{"-c"}, "-c", kFile},
      {{"-cfile"}, "-cfile", kFile},
      {{"-W"}, "-W", kFile},
      {{"-wn"}, "-wn", kFile},
      // A path that begins with a slash reads as options: one that names no
      // option, or holds a second slash before any equals sign, is a path.
      {{"/tmp/a.c"}, "/tmp/a.c", kAbsolute},
      {{"/"}, "/", kAbsolute},
      {{"a.c", "/Z"}, "/Z", kAbsolute},
      {{"/lib/x.c"}, "/lib/x.c", kAbsolute},
      {{"/dev/x.c"}, "/dev/x.c", kAbsolute},
      {{"/Work/x.c"}, "/Work/x.c", kAbsolute},
      {{"/R="}, "/R=", kNoValue},
      {{"/Rx"}, "/Rx", kNoValue},
      {{"/d=a/b"}, "/d=a/b", kDepth},
      {{"/c"}, "/c", kFile},
      // The first wrong argument is the one named.
      {{"-i", "-x", "-y", "/tmp"}, "-x", kUnknown},
      {{"a.c", "-d=9", "-lx", "-d"}, "-lx", kNoValue},
  };
  // ReadCommandLine prints nothing, so no capture is needed; each case must come back as a
  // UsageError.
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    auto read = ReadCommandLine(c.args, Program());
    const UsageError* error = std::get_if<UsageError>(&read);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->argument, c.argument);
    EXPECT_EQ(error->reason, c.reason);
  }
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-h", "-x"}, {"a.c", "-?", "/tmp/a.c"}, {"/home/me/a.c"}, {"--help", "-d"}}) {
    EXPECT_TRUE(std::holds_alternative<HelpAsked>(ReadCommandLine(args, Program()))) << Describe(args);
  }
}

// The one line on standard error comes before the usage text, which keeps
// standard output and status 2.
TEST(ParseArgumentsTest, AWrongArgumentIsNamedOnStandardError) {
  // Captures only the stderr line; the console text comes back in result.
  testing::internal::CaptureStderr();
  Result result = Parse({"a.c", "-Lx"});
  std::string error = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result.outcome, Outcome::kUsage);
  EXPECT_EQ(result.console, kUsageText);
  // The line is signed "incwrap", whatever the program's own name is.
  EXPECT_EQ(error, "incwrap: -Lx: takes no value\n");
  testing::internal::CaptureStderr();
  // Help names no wrong argument, so standard error stays empty.
  EXPECT_EQ(Parse({"-h", "-x"}).outcome, Outcome::kHelp);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The table holds each option once, by a name no other shares the first
// letter of, so the character after the prefix selects one option.
TEST(OptionTableTest, EachOptionOnceAndSelectedByItsFirstLetter) {
  std::set<std::string> typed;
  std::set<char> first_letters;
  for (const OptionSpec& option : OptionTable()) {
    // Each option's typed spelling occurs once in the table.
    EXPECT_TRUE(typed.insert(TypedName(option)).second) << TypedName(option);
    if (option.name[0] != '-') {
      // Short options are matched by the one character after the prefix, so two with the same
      // first letter could not both be reached.
      EXPECT_TRUE(first_letters.insert(option.name[0]).second) << option.name;
    }
    // The member pointer must be set exactly for its kind, since ApplyOption follows it without a
    // check.
    EXPECT_EQ(option.kind == OptionKind::kFlag, option.flag != nullptr) << option.name;
    EXPECT_EQ(option.kind == OptionKind::kFileName, option.file != nullptr) << option.name;
  }
}

TEST(ParseArgumentsTest, SeveralSpecificationsInTheirOrder) {
  struct {
    std::vector<std::string> args;
    std::vector<std::string> specifications;
  } cases[] = {
      {{"a.c"}, {"a.c"}},
      {{"*.c", "-i", "*.h", "Src/*.C"}, {"*.c", "*.h", "Src/*.C"}},
      {{"*.c", "*.c"}, {"*.c", "*.c"}},  // listed once, at the run's file list
      {{"", "a.c", ""}, {"a.c"}},        // an empty argument names nothing
      {{"a.c", "--", "-b.c", "/x/*.c", "--", "-l"}, {"a.c", "-b.c", "/x/*.c", "--", "-l"}},
  };
  for (const auto& c : cases) {
    Result result = Parse(c.args);
    ASSERT_EQ(result.outcome, Outcome::kParsed) << Describe(c.args);
    EXPECT_EQ(result.specifications, c.specifications) << Describe(c.args);
    // Specifications must not set any option; -l is the flag checked.
    EXPECT_FALSE(result.state.ListOnly) << Describe(c.args);
  }
}

TEST(VersionAskedTest, OnlyAmongTheOptions) {
  struct {
    std::vector<std::string> args;
    bool asked;
  } cases[] = {
      {{"--version"}, true},
      {{"a.c", "-x", "--VERSION"}, true},
      {{"-h", "--version"}, true},
      {{"--", "--version"}, false},
      {{"-version"}, false},
      {{"--versions"}, false},
      {{"a.c"}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> texts = {"driver_tests"};
    texts.insert(texts.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    // argv is built as in Parse, and argc counts the placeholder argv[0].
    EXPECT_EQ(VersionAsked(static_cast<int>(texts.size()), argv.data()), c.asked) << Describe(c.args);
  }
}

// The program's own path is the running executable's full path, so the
// support files beside it are found from any directory.
TEST(ParseArgumentsTest, ProgramPathIsTheRunningExecutable) {
  SKIP_UNLESS_LINUX("a Linux path; cmdline_windows_test.cc has the Windows one");
  char name[] = "driver_tests";
  char input[] = "a.c";
  char* argv[] = {name, input, nullptr};
  testsupport::CapturingReporter capture;
  // "a.c" is given, so ParseArguments returns instead of ending the run.
  const ProgramName self = ParseArguments(capture.report(), 2, argv, ProgramNameOf(name)).program;
  EXPECT_EQ(self.path.front(), '/');
  // A Linux path has no drive, and its extensionless name splits into the directory and the name
  // alone.
  EXPECT_EQ(self.parts.drive, "");
  EXPECT_EQ(self.parts.dir.front(), '/');
  EXPECT_EQ(self.parts.dir.back(), '/');
  EXPECT_EQ(self.parts.name, "driver_tests");
  EXPECT_EQ(self.parts.ext, "");
  // With no extension, the directory and name put back together give the whole path.
  EXPECT_EQ(self.parts.dir + self.parts.name, self.path);
}

}  // namespace
