// The moves of a pass's output, as one table: from each state, at each
// event, the state it goes to and what the pass does then.
#include "rewrite/outputstate.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using S = OutputState;
using E = OutputEvent;
using A = OutputAction;

struct MoveCase {
  S from;
  E event;
  S to;
  A action;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << "state " << static_cast<int>(c.from) << ", event " << static_cast<int>(c.event);
}

constexpr E kEvents[] = {E::kReplacement, E::kInstall, E::kListOnly, E::kKeep, E::kWait, E::kWaitAndCompare,
                         E::kWrapFound,   E::kEndOfFile, E::kMade,   E::kPathTaken};

const MoveCase kMoves[] = {
    // Before the first replacement: only a replacement asks the rules; a
    // wrap above it or the end of a file without one decides nothing.
    {S::kHeldBack, E::kReplacement, S::kHeldBack, A::kAsk},
    {S::kHeldBack, E::kWrapFound, S::kHeldBack, A::kNone},
    {S::kHeldBack, E::kEndOfFile, S::kHeldBack, A::kNone},
    {S::kHeldBack, E::kInstall, S::kMaking, A::kMake},
    {S::kHeldBack, E::kListOnly, S::kDropped, A::kDropAndCheck},
    {S::kHeldBack, E::kKeep, S::kDropped, A::kDrop},
    {S::kHeldBack, E::kWait, S::kWaiting, A::kNone},
    {S::kHeldBack, E::kWaitAndCompare, S::kWaiting, A::kStartComparing},
    {S::kHeldBack, E::kMade, S::kHeldBack, A::kNone},
    {S::kHeldBack, E::kPathTaken, S::kHeldBack, A::kNone},
    // Waiting: later replacements ask nothing; a wrap asks again, and the
    // end of the file, once the comparison is finished.
    {S::kWaiting, E::kReplacement, S::kWaiting, A::kNone},
    {S::kWaiting, E::kWrapFound, S::kWaiting, A::kAsk},
    {S::kWaiting, E::kEndOfFile, S::kWaiting, A::kFinishAndAsk},
    {S::kWaiting, E::kInstall, S::kMaking, A::kMake},
    {S::kWaiting, E::kListOnly, S::kDropped, A::kDropAndCheck},
    {S::kWaiting, E::kKeep, S::kDropped, A::kDrop},
    {S::kWaiting, E::kWait, S::kWaiting, A::kNone},
    {S::kWaiting, E::kWaitAndCompare, S::kWaiting, A::kStartComparing},
    {S::kWaiting, E::kMade, S::kWaiting, A::kNone},
    {S::kWaiting, E::kPathTaken, S::kWaiting, A::kNone},
    // Making the work file: something at its path has the rules asked
    // again, and is replaced unless they now keep the file as it is.
    {S::kMaking, E::kMade, S::kWritten, A::kWriteHeldBack},
    {S::kMaking, E::kPathTaken, S::kMaking, A::kAsk},
    {S::kMaking, E::kKeep, S::kDropped, A::kDrop},
    {S::kMaking, E::kInstall, S::kMaking, A::kReplace},
    {S::kMaking, E::kListOnly, S::kMaking, A::kReplace},
    {S::kMaking, E::kWait, S::kMaking, A::kReplace},
    {S::kMaking, E::kWaitAndCompare, S::kMaking, A::kReplace},
    {S::kMaking, E::kReplacement, S::kMaking, A::kNone},
    {S::kMaking, E::kWrapFound, S::kMaking, A::kNone},
    {S::kMaking, E::kEndOfFile, S::kMaking, A::kNone},
};

class OutputMoveTest : public testing::TestWithParam<MoveCase> {};

TEST_P(OutputMoveTest, GoesWhereTheTableSays) {
  const MoveCase& c = GetParam();
  OutputMove move = MoveOn(c.from, c.event);
  EXPECT_EQ(move.to, c.to);
  EXPECT_EQ(move.action, c.action);
}

INSTANTIATE_TEST_SUITE_P(Moves, OutputMoveTest, testing::ValuesIn(kMoves));

// Once written or dropped, nothing moves the output again.
TEST(OutputMoveTest, TheEndStatesStay) {
  for (S state : {S::kWritten, S::kDropped}) {
    for (E event : kEvents) {
      OutputMove move = MoveOn(state, event);
      EXPECT_EQ(move.to, state) << static_cast<int>(event);
      EXPECT_EQ(move.action, A::kNone) << static_cast<int>(event);
    }
  }
}

TEST(OutputMoveTest, OnlyTheStatesBeforeTheDecisionHoldBack) {
  EXPECT_TRUE(HoldsBack(S::kHeldBack));
  EXPECT_TRUE(HoldsBack(S::kWaiting));
  EXPECT_FALSE(HoldsBack(S::kMaking));
  EXPECT_FALSE(HoldsBack(S::kWritten));
  EXPECT_FALSE(HoldsBack(S::kDropped));
}

// The rules' answer: waiting first, then keeping, then the run's mode.
TEST(OutputAnswerTest, WaitingComesBeforeTheModeAndKeepingBeforeInstalling) {
  struct Answer {
    Installation how;
    bool checkworkfile;
    bool list_only;
    E event;
  };
  const Answer answers[] = {
      {Installation::kWithBackup, false, false, E::kInstall},
      {Installation::kInPlace, false, false, E::kInstall},
      {Installation::kWithBackup, false, true, E::kListOnly},
      {Installation::kInPlace, false, true, E::kListOnly},
      {Installation::kLeftUnchanged, false, false, E::kKeep},
      {Installation::kLeftUnchanged, false, true, E::kKeep},
      {Installation::kUndecided, false, false, E::kWait},
      {Installation::kUndecided, false, true, E::kWait},
      {Installation::kUndecided, true, false, E::kWaitAndCompare},
      {Installation::kUndecided, true, true, E::kWaitAndCompare},
  };
  for (const Answer& a : answers) {
    InstallDecision decision{a.how, "", a.checkworkfile};
    EXPECT_EQ(AnswerOf(decision, a.list_only), a.event)
        << static_cast<int>(a.how) << " " << a.checkworkfile << " " << a.list_only;
  }
}

}  // namespace
