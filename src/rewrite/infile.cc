// The run over a file's lines: reading them, copying most as they are, and
// handing each include line on (include.cc).
#include "rewrite/infile.h"

#include <string>
#include <utility>
#include <vector>

#include "common/console.h"
#include "common/report.h"
#include "host/path.h"
#include "host/textstream.h"
#include "rewrite/directive.h"
#include "rewrite/keptlines.h"
#include "rewrite/quietconsole.h"
#include "rewrite/linewatch.h"

FilePass::FilePass(host::FileSystem& files, const Warnings& warnings, const Options& options,
                   const ConversionTable& table, const WrapperText& wrapper, HistoryRing& history, InstallRule rule,
                   const std::vector<VisitedFolder>* folders)
    : files_(files),
      report_(warnings),
      options_(options),
      table_(table),
      wrapper_(wrapper),
      rule_(std::move(rule)),
      folders_(folders),
      ring(history) {}

Failure FilePass::CannotReadInput() const {
  return MakeFailure(inputfile, "Cannot read input file %s\n", shown_.c_str());
}

// With `kept`, the line is a view into the input's read buffer.
Status FilePass::PassLine(std::string_view line, long line_number, KeptLines* kept) {
  if (rewrap_) return ReadBelowWrap(line, line_number, kept);
  bool commented = comments_.InComment();
  std::size_t word = IncludeWordOrCount(line, commented, ifcount);
  if (word != std::string_view::npos) {
    // What the include line writes comes after everything held back, and
    // the wrap test reads the ring.
    if (kept != nullptr) kept->Copy();
    long changes = result.changesmade;
    if (Status handled = HandleIncludeLine(line, line_number, word, commented); !handled) return handled;
    if (!rewrap_) asread_ = result.changesmade != changes ? 0 : asread_ + 1;
  } else {
    comments_.Scan(line);
    if (Status written = WriteLineAsRead(line, kept); !written) return written;
    ++asread_;
  }
  AddToHistory(line, kept);
  return {};
}

void FilePass::AddToHistory(std::string_view line, KeptLines* kept) {
  if (kept != nullptr) {
    kept->AddToHistory(line);
  } else {
    ring.AddHistoryLine(line);
  }
}

// The lines up to the next include line, or as far as the read buffer
// holds whole plain lines, in one run (TextStream::GetLines): copied as
// they are. The comment scanner reads only the bytes that can change its
// state, and only the lines with a '#' are tested for a directive. Returns
// how many lines it took.
Result<long> FilePass::PassLines(KeptLines& kept) {
  LineWatch watch(ifcount, comments_, &table_, options_.IgnoreCase);
  host::TextStream* out = outfile.get();
  long lines = 0;
  std::string_view run = infile->GetLines(out, lines, watch);
  comments_ = watch.comments;
  if (lines == 0) return 0L;
  if (out != nullptr) {
    if (!out->FlushWhenFull()) return OutOfDiskSpace();
  } else {
    if (found_.Comparing()) found_.Compare(run);
    if (HoldingBack()) kept.HoldBack(run);
  }
  kept.AddRunToHistory(run, lines);
  asread_ += lines;
  return lines;
}

Status FilePass::ProcessInfileLine(std::string_view line, long line_number) {
  return PassLine(line, line_number, nullptr);
}

Result<PassResult> FilePass::ProcessInfile(const FileNames& file) {
  inputfile = file.path;
  folder_ = file.folder;
  shown_ = file.shown;
  shownworkfile_ = file.shownworkfile;
  result = PassResult{};
  result.outputfile = file.workfile;
  state_ = OutputState::kHeldBack;
  held_.Reset();
  found_.Reset();
  comments_.Reset();
  // A file's result must not depend on the files before it: an #if one of
  // them left open would put every later include out of reach.
  ifcount = 0;
  // The lines above its first include that are the file's own.
  asread_ = 0;
  rewrap_.reset();
  ringatstart_ = ring;
  infile = files_.OpenListedForReading(inputfile);
  if (!infile) return MakeFailure(inputfile, "Cannot open input file %s\n", shown_.c_str());
  if (walk_) infile->UseWalk(*walk_);
  result.inputstate = infile->StateWhenOpened();
  // A file with changes is installed only while its name still shows this
  // state, which a file grown or saved while it was read no longer does; a
  // file left as it is is read no further than it was when opened, as if it
  // grew just after the pass.
  infile->EndAtSizeWhenOpened();

  {
    KeptLines kept(ring, held_, *infile);
    long line_number = 0;
    std::string_view line;
    for (;;) {
      // Below an earlier wrap the lines are taken one at a time.
      if (!rewrap_) {
        Result<long> passed = PassLines(kept);
        if (!passed) return passed.TakeFailure();
        line_number += *passed;
      }
      if (!infile->GetLine(line)) break;
      if (Status done = PassLine(line, line_number, &kept); !done) return done.TakeFailure();
      ++line_number;
    }
    if (Status ended = EndOfLines(&kept); !ended) return ended.TakeFailure();
    // Into the ring, which the next file's pass is handed.
    kept.Copy();
    // A pass cut short by a read error must never be installed.
    if (infile->ReadFailed()) return CannotReadInput();
    if (Status decided = Meet(OutputEvent::kEndOfFile, line_number, true); !decided) return decided.TakeFailure();
  }
  infile->Close();
  infile.reset();
  bool written = !outfile || outfile->Close();
  outfile.reset();
  if (!written) return OutOfDiskSpace();
  return result;
}

std::optional<bool> FilePass::HoldsWrap(host::FileSystem& files, const std::string& path, const Options& options,
                                        const ConversionTable& table, const WrapperText& wrapper,
                                        const std::vector<VisitedFolder>* folders) {
  std::unique_ptr<host::TextStream> stream = files.OpenExactForReading(path);
  if (!stream) return std::nullopt;
  HistoryRing ring(static_cast<int>(wrapper.lines.size()));
  // Nothing is written for it.
  Options probing = options;
  probing.ListOnly = 1;
  QuietConsole quiet;
  Warnings quiet_warnings(quiet);
  FilePass probe(files, quiet_warnings, probing, table, wrapper, ring, {}, folders);
  probe.inputfile = path;
  host::PathParts parts = host::fnsplit(path);
  probe.folder_ = parts.drive + parts.dir;
  probe.quiet_ = true;
  std::string line;
  for (long line_number = 0; !probe.result.holdswrap && stream->GetLine(line); ++line_number) {
    // It writes nothing, so nothing can fail but the reading.
    if (!probe.ProcessInfileLine(line, line_number)) return std::nullopt;
  }
  if (stream->ReadFailed()) return std::nullopt;
  return probe.result.holdswrap;
}
