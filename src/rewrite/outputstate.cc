#include "rewrite/outputstate.h"

namespace {

using S = OutputState;
using E = OutputEvent;
using A = OutputAction;

// The rules' answer while the output is held back.
OutputMove Answered(E answer, S from) {
  switch (answer) {
    case E::kInstall:
      return {S::kMaking, A::kMake};
    case E::kListOnly:
      return {S::kDropped, A::kDropAndCheck};
    case E::kKeep:
      return {S::kDropped, A::kDrop};
    case E::kWait:
      return {S::kWaiting, A::kNone};
    case E::kWaitAndCompare:
      return {S::kWaiting, A::kStartComparing};
    default:
      return {from, A::kNone};
  }
}

}  // namespace

OutputMove MoveOn(S from, E event) {
  switch (from) {
    case S::kHeldBack:
      // Only the first replacement asks: a file without one gets no work file.
      if (event == E::kReplacement) return {from, A::kAsk};
      return Answered(event, from);
    case S::kWaiting:
      if (event == E::kWrapFound) return {from, A::kAsk};
      if (event == E::kEndOfFile) return {from, A::kFinishAndAsk};
      return Answered(event, from);
    case S::kMaking:
      // Asked again for what may have come to the path since: replaced
      // unless the rules now keep the file as it is.
      if (event == E::kMade) return {S::kWritten, A::kWriteHeldBack};
      if (event == E::kPathTaken) return {from, A::kAsk};
      if (event == E::kKeep) return {S::kDropped, A::kDrop};
      if (event == E::kInstall || event == E::kListOnly || event == E::kWait || event == E::kWaitAndCompare) {
        return {from, A::kReplace};
      }
      return {from, A::kNone};
    case S::kWritten:
    case S::kDropped:
      return {from, A::kNone};
  }
  return {from, A::kNone};
}

OutputEvent AnswerOf(const InstallDecision& decision, bool list_only) {
  if (decision.how == Installation::kUndecided) return decision.checkworkfile ? E::kWaitAndCompare : E::kWait;
  if (decision.how == Installation::kLeftUnchanged) return E::kKeep;
  return list_only ? E::kListOnly : E::kInstall;
}
