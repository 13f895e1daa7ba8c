/*
 * Counts each converted file's outcome into the run's totals, prints one total line for a run of
 * two or more files, and derives the exit status from whether a rule blocked a file.
 */
#include "driver/totals.h"

#include "common/console.h"

void RunTotals::Count(FileOutcome outcome, long changesmade) {
  ++files;
  switch (outcome) {
    case FileOutcome::kConverted:
      ++converted;
      // Only converted files add their changes to the total.
      changes += changesmade;
      break;
    case FileOutcome::kNoChanges:
      ++without;
      break;
    case FileOutcome::kLeftUnchanged:
      ++left;
      // Only this outcome makes the exit status kFilesLeftUnchanged; kOwnName below counts as left
      // but does not.
      blocked = true;
      break;
    case FileOutcome::kOwnName:
      ++left;
      break;
    case FileOutcome::kLinkToRunFile:
      ++links;
      break;
  }
}

void RunTotals::PrintTotal(Console& console, const Options& options) const {
  // With 0 or 1 file no total line is printed.
  if (files < 2) return;
  if (options.Undo) {
    console.Print("\nTotal: %ld file(s), %ld %s, %ld without wraps, %ld left unchanged", files, converted,
                  options.ListOnly ? "to restore" : "restored", without, left);
  } else if (options.ListOnly) {
    console.Print("\nTotal: %ld file(s), %ld with %ld suggested change(s), %ld without changes, %ld left unchanged", files,
                  converted, changes, without, left);
  } else {
    console.Print("\nTotal: %ld file(s), %ld converted with %ld change(s), %ld without changes, %ld left unchanged",
                  files, converted, changes, without, left);
  }
  // Only where there are such links, so that every other total reads as
  // it always has.
  if (links > 0) console.Print(", %ld link(s) to files of this run", links);
  console.Print(".\n");
}

int RunTotals::ExitStatus() const { return blocked ? kFilesLeftUnchanged : 0; }
