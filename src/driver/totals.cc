#include "driver/totals.h"

#include "common/console.h"

void RunTotals::Count(FileOutcome outcome, long changesmade) {
  ++files;
  switch (outcome) {
    case FileOutcome::kConverted:
      ++converted;
      changes += changesmade;
      break;
    case FileOutcome::kNoChanges:
      ++without;
      break;
    case FileOutcome::kLeftUnchanged:
      ++left;
      blocked = true;
      break;
    case FileOutcome::kOwnName:
      ++left;
      break;
  }
}

void RunTotals::PrintTotal(Console& console, bool list_only) const {
  if (files < 2) return;
  if (list_only) {
    console.Print("\nTotal: %ld file(s), %ld with %ld suggested change(s), %ld without changes, %ld left unchanged.\n",
                  files, converted, changes, without, left);
  } else {
    console.Print("\nTotal: %ld file(s), %ld converted with %ld change(s), %ld without changes, %ld left unchanged.\n",
                  files, converted, changes, without, left);
  }
}

int RunTotals::ExitStatus() const { return blocked ? kFilesLeftUnchanged : 0; }
