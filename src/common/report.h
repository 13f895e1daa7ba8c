// The base every subsystem reports through: the run's reporter, the way a run
// ends early, and the upper-casing every message applies to names.
#pragma once

#include <string>
#include <string_view>

#include "common/console.h"
#include "common/failure.h"

// Thrown to end the process; main turns it into the exit status after the
// stack has unwound, so every open file is flushed and closed.
struct ProcessExit {
  int status;
};

// What a layer below the driver reports through: its warnings, and its own
// lines printed plainly on the run's console. It cannot end the run: only
// the driver, which holds the Reporter, can.
class Warnings {
 public:
  // `console` must outlive the sink.
  explicit Warnings(Console& console) : console_(console) {}
  Warnings(const Warnings&) = delete;
  Warnings& operator=(const Warnings&) = delete;

  Console& console() const { return console_; }

  // Prints "Warning -" directly followed by the formatted message.
  void Pwarn(const char* warnmsg, ...) const __attribute__((format(printf, 2, 3)));

 private:
  Console& console_;
};

// Where a run's report goes: its console, and the program path its fatal
// errors are signed with; handed down as its Warnings to the layers below.
// main makes one for the run and hands it down; a test makes its own around
// a console that keeps what is printed.
class Reporter : public Warnings {
 public:
  // `console` must outlive the reporter.
  explicit Reporter(Console& console) : Warnings(console) {}

  // The program path fatal errors are signed with, set by main as the
  // command line is read; empty before.
  void SetSigningPath(const std::string& progname) { signing_path_ = progname; }
  const std::string& SigningPath() const { return signing_path_; }

  // Prints "<PROGRAM PATH> : Error - " and the formatted message, then ends
  // the run with status 1.
  [[noreturn]] void Perr(const char* errmsg, ...) const __attribute__((format(printf, 2, 3)));

  // Prints a failure returned up from below as Perr prints its message, and
  // ends the run the same way.
  [[noreturn]] void Fail(const Failure& failure) const;

 private:
  std::string signing_path_;
};

// The report's line for an include it names: "\t* ", the line number as
// printf's "%ld" writes it, " : ", the line whole, every byte of it, then
// `after`; the number filled in without printf, `after` in a write of its
// own.
void PrintIncludeLine(Console& console, long line_number, std::string_view line, const char* after);

// Letters upper-cased as the host shows names (host::UpperCaseName): a to z
// on Linux, every letter that has an upper case on Windows.
std::string UpperCase(const std::string& intext);

// A name or path as the report shows it: upper-cased, with each control
// character (C0 such as a newline or a tab, DEL, C1 such as a CSI) and each
// byte that is no part of a well-formed UTF-8 character shown as '?', so
// that a name cannot write lines of its own into the report, nor steer a
// terminal.
std::string ShownName(const std::string& path);
// The same with the letters as spelled: for a name the user must type as it
// is, such as a hidden file's.
std::string ShownAsSpelled(const std::string& name);
