// Where a file's pass puts its output: held back until the installation's
// rules decide, then into the work file or nowhere. A small state machine:
// what the pass meets and what the rules answer move it on, and each move
// names what the pass does then.
#pragma once

#include "install/decision.h"

enum class OutputState {
  kHeldBack,  // before the first replacement: held back, the rules not yet asked
  kWaiting,   // the rules wait for a wrap or the end of the file: still held back
  kMaking,    // the rules install the file: its work file is being made
  kWritten,   // the work file is made: the output goes there
  kDropped,   // no work file: the file is kept as it is, or the run only lists
};

enum class OutputEvent {
  // What the pass meets.
  kReplacement,  // an include is to be replaced
  kWrapFound,    // an include stands below an earlier run's wrap
  kEndOfFile,    // the whole file has been read
  // What the rules answer, once asked (AnswerOf).
  kInstall,         // make the work file
  kListOnly,        // it would be made, but the run only lists
  kKeep,            // keep the file as it is
  kWait,            // ask again at a wrap or the end
  kWaitAndCompare,  // the same, comparing the work file found with the output
  // How making the work file went.
  kMade,       // made, nothing replaced
  kPathTaken,  // something is at its path
};

enum class OutputAction {
  kNone,
  kAsk,             // ask the rules; their answer is the next event
  kFinishAndAsk,    // finish comparing the work file found, then ask
  kStartComparing,  // compare the work file found with the output from its start
  kMake,            // make the work file, replacing nothing
  kReplace,         // make it in place of what is at its path
  kWriteHeldBack,   // write what was held back (or make it again) into it
  kDrop,            // let what was held back go
  kDropAndCheck,    // the same, and fail as the real run would where the
                    // file's folder takes no work file
};

struct OutputMove {
  OutputState to;
  OutputAction action;
};

OutputMove MoveOn(OutputState from, OutputEvent event);

// The rules' answer as an event: waiting comes before the run's mode, and
// keeping the file as it is before both ways of installing it.
OutputEvent AnswerOf(const InstallDecision& decision, bool list_only);

// Whether the output is held back in `state` (in list-only mode it is
// never kept: no work file is made).
inline bool HoldsBack(OutputState state) { return state == OutputState::kHeldBack || state == OutputState::kWaiting; }
