// What became of each file of a run, added up for the total line and the
// exit status.
#pragma once

#include "common/console.h"
#include "common/options.h"
#include "install/install.h"

// The exit status of a run that left a file unchanged because a rule
// blocked it: the run did not do all it was asked.
constexpr int kFilesLeftUnchanged = 3;


// Owned by the run and handed to each file in turn.
struct RunTotals {
  long files = 0;
  long converted = 0;
  long changes = 0;
  long without = 0;
  long left = 0;         // every file with a "left unchanged" warning
  bool blocked = false;  // one of them not only for its name
  long links = 0;        // symbolic links to files of the run

  void Count(FileOutcome outcome, long changesmade);
  // The total line, after a run that listed more than one file.
  void PrintTotal(Console& console, const Options& options) const;
  int ExitStatus() const;
};
