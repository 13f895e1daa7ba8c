// The two reporters every subsystem uses, and the way a run ends early.
#pragma once

// Thrown to end the process; main turns it into the exit status after the
// stack has unwound, so every open file is flushed and closed.
struct ProcessExit {
  int status;
};

// Prints "<PROGRAM PATH> : Error - " and the formatted message, then ends the
// run with status 1.
[[noreturn]] void Perr(const char* errmsg, ...) __attribute__((format(printf, 1, 2)));

// Prints "Warning -" directly followed by the formatted message.
void Pwarn(const char* warnmsg, ...) __attribute__((format(printf, 1, 2)));
