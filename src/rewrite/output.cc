// Where a file's pass puts its output: held back until the installation's
// rules decide (OutputState), then into the work file, written with what
// was held back or made again, or nowhere.
#include <memory>
#include <string>
#include <utility>

#include "common/console.h"
#include "common/report.h"
#include "host/textstream.h"
#include "rewrite/infile.h"
#include "rewrite/keptlines.h"
#include "rewrite/quietconsole.h"

Status FilePass::WriteOutputPiece(std::string_view line, std::span<const TextSpan> clock) {
  if (outfile) {
    if (!outfile->PutLine(line)) return OutOfDiskSpace();
  } else {
    if (found_.Comparing()) found_.Compare(line, clock);
    if (HoldingBack()) held_.Hold(line);
  }
  return {};
}

Status FilePass::WriteLineAsRead(std::string_view line, KeptLines* kept) {
  if (kept == nullptr) return WriteOutputLine(line);
  if (outfile) {
    if (!outfile->PutLineAsRead(line)) return OutOfDiskSpace();
  } else {
    if (found_.Comparing()) found_.Compare(line);
    if (HoldingBack()) kept->HoldBack(line);
  }
  return {};
}

bool FilePass::HoldingBack() const { return !options_.ListOnly && HoldsBack(state_) && !held_.Dropped(); }

InstallDecision FilePass::AskRule(bool complete) const {
  if (!rule_) return InstallDecision{};
  PassFacts facts;
  facts.holdswrap = result.holdswrap;
  facts.complete = complete;
  facts.input = infile.get();
  facts.workfile = found_.Compared();
  facts.worknametoolong = worknametoolong_;
  return rule_(inputfile, facts);
}

Status FilePass::Meet(OutputEvent event, long lines_before, bool complete) {
  bool asked_again = false;  // after a work file compared was not the one found
  for (;;) {
    OutputMove move = MoveOn(state_, event);
    state_ = move.to;
    switch (move.action) {
      case OutputAction::kNone:
        return {};
      case OutputAction::kFinishAndAsk:
        found_.Finish();
        [[fallthrough]];
      case OutputAction::kAsk: {
        InstallDecision answer = AskRule(complete);
        // Asked again while the work file is made, the answer only counts
        // where it keeps the file as it is.
        if (state_ != OutputState::kMaking || answer.how == Installation::kLeftUnchanged) result.decision = answer;
        event = AnswerOf(answer, options_.ListOnly != 0);
        continue;
      }
      case OutputAction::kStartComparing:
        if (!found_.Start(files_, result.outputfile, infile.get(), lines_before)) return CannotReadInput();
        return {};
      case OutputAction::kMake:
        event = OpenWorkFile(false) ? OutputEvent::kMade : OutputEvent::kPathTaken;
        continue;
      case OutputAction::kReplace:
        if (OpenWorkFile(true)) {
          event = OutputEvent::kMade;
          continue;
        }
        // Asked only once the work file could not be made even in place of
        // what is at its path: a name longer than the folder takes is for
        // the rules, asked again, to keep the file as it is.
        if (!worknametoolong_ && files_.NameTooLong(result.outputfile)) {
          worknametoolong_ = true;
          event = OutputEvent::kPathTaken;
          continue;
        }
        // A work file compared goes only while it is the file compared:
        // another saved there meanwhile is asked about once more.
        if (asked_again || !found_.Compared() || !found_.Compared()->state) return CannotOpenWorkFile();
        asked_again = true;
        event = OutputEvent::kPathTaken;
        continue;
      case OutputAction::kWriteHeldBack:
        return WriteHeldBack(lines_before);
      case OutputAction::kDrop:
        held_.LetGo();
        return {};
      case OutputAction::kDropAndCheck:
        held_.LetGo();
        return quiet_ ? Status{} : CheckWorkFile(complete);
    }
  }
}

// In list-only mode, where the real run makes the work file: the file kept
// as it is where its work file's name is longer than the folder takes, as
// the rules, asked again, decide; the failure the real run stops with where
// the work file could not be made. An entry at its path is replaced only
// where it is a file or a link that may go (TextStream::OpenForWriting).
Status FilePass::CheckWorkFile(bool complete) {
  const std::string& work = result.outputfile;
  if (files_.NameTooLong(work)) {
    worknametoolong_ = true;
    InstallDecision answer = AskRule(complete);
    if (answer.how == Installation::kLeftUnchanged) result.decision = answer;
    return {};
  }
  if (!files_.MayCreateBeside(inputfile)) return CannotOpenWorkFile();
  host::EntryKind kind = files_.MayExist(work) ? files_.ExactEntryKind(work) : host::EntryKind::kNone;
  if (kind == host::EntryKind::kNone) return {};
  if (kind != host::EntryKind::kRegular && kind != host::EntryKind::kSymbolicLink) return CannotOpenWorkFile();
  if (!files_.MayRenameOrReplace(work)) return CannotOpenWorkFile();
  return {};
}

// Made with the input's permissions at once where that gives nothing away.
bool FilePass::OpenWorkFile(bool replace_existing) {
  const std::optional<ComparedWorkFile>& compared = found_.Compared();
  const host::FileState* former = compared && compared->state ? &*compared->state : nullptr;
  outfile = files_.OpenForWriting(result.outputfile, replace_existing, infile.get(), former);
  if (outfile) outfile->KeepBack(TakenBackAtMost());
  return outfile != nullptr;
}

Status FilePass::WriteHeldBack(long lines_before) {
  if (infile) outfile->KeepPermissionsOf(*infile);
  Status written;
  if (!held_.Dropped()) {
    written = WriteOutputLine(held_.Text());
  } else if (result.changesmade == 0) {
    written = WriteLinesAgain(lines_before);
  } else {
    written = PassLinesAgain(lines_before);
  }
  held_.LetGo();
  return written;
}

// Up to the first replacement every piece read is written as it is: the
// input's first `count` pieces, read again, are the output let go. Read
// through the file already open: the path may name a new file by now.
Status FilePass::WriteLinesAgain(long count) {
  std::unique_ptr<host::TextStream> again = infile ? infile->ReadAgain() : nullptr;
  if (!again) return CannotReadInput();
  std::string line;
  for (long i = 0; i < count && again->GetLine(line); ++i) {
    if (Status written = WriteOutputLine(line); !written) return written;
  }
  if (again->ReadFailed()) return CannotReadInput();
  return {};
}

// Where replacements came before the work file, the output of the input's
// first `count` pieces is made again: the same pass over them once more,
// from the ring as this file's pass found it, printing nothing.
Status FilePass::PassLinesAgain(long count) {
  std::unique_ptr<host::TextStream> again = infile ? infile->ReadAgain() : nullptr;
  if (!again) return CannotReadInput();
  HistoryRing ring_again = ringatstart_;
  QuietConsole quiet;
  Warnings quiet_warnings(quiet);
  FilePass replay(files_, quiet_warnings, options_, table_, wrapper_, ring_again, {}, folders_);
  replay.inputfile = inputfile;
  replay.folder_ = folder_;
  replay.WriteTo(result.outputfile, std::move(outfile));
  replay.quiet_ = true;
  // Its work file is this pass's: only a write to it can fail.
  Status written;
  std::string line;
  for (long i = 0; i < count && written && again->GetLine(line); ++i) written = replay.ProcessInfileLine(line, i);
  // The lines after them are not read again: an earlier wrap whose lines
  // below reach past them was left, as this pass left it.
  if (written) written = replay.EndOfLines(nullptr);
  outfile = std::move(replay.outfile);
  if (!written) return written;
  if (again->ReadFailed()) return CannotReadInput();
  return {};
}

Failure FilePass::CannotOpenWorkFile() const {
  return MakeFailure(result.outputfile, "Cannot open output file %s\n", shownworkfile_.c_str());
}

Failure FilePass::OutOfDiskSpace() const { return MakeFailure(result.outputfile, "Out of disk space.\n"); }
