#include "rewrite/infile.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "common/console.h"
#include "common/report.h"
#include "common/sidefile.h"
#include "common/whitespace.h"
#include "convtable/convtable.h"
#include "host/fileops.h"
#include "host/path.h"
#include "host/rights.h"
#include "host/textstream.h"
#include "rewrite/wrapcheck.h"
#include "wrapper/wrapperfile.h"

namespace {

// Held-back output past this size is let go rather than kept in memory: a
// file whose first replacement comes later is read again up to it, cheaper
// than copying every line of the files that never change.
constexpr std::size_t kHeldBackLimit = 64 * 1024;

// Drops what is printed: a pass made again, or over another file, reports
// through a reporter on it and adds nothing to the run's report.
class QuietConsole final : public Console {
 public:
  void Write(const char*, std::size_t) override {}
  bool Flush() override { return true; }
};

// `at` is at most text.size(). The word's length is known here, so the
// comparison needs no library call: it is made for every directive line.
template <std::size_t N>
bool StartsWith(std::string_view text, std::size_t at, const char (&word)[N]) {
  return text.size() - at >= N - 1 && std::memcmp(text.data() + at, word, N - 1) == 0;
}

}  // namespace

// The lines of the input's read buffer that the pass still needs: the newest
// ones, which belong in the history ring, and a run of text held back before
// the file's first replacement. The stream hands lines on where they lie, so
// they are copied only when it is about to change its buffer, when an include
// line may read the ring or write after the held-back text, and at the end.
class FilePass::KeptLines {
 public:
  KeptLines(FilePass& pass, host::TextStream& stream)
      : pass_(pass), stream_(stream), newest_(pass.ring.size()) {
    stream_.OnLinesMoving([this] { Copy(); });
  }
  ~KeptLines() { stream_.OnLinesMoving(nullptr); }
  KeptLines(const KeptLines&) = delete;
  KeptLines& operator=(const KeptLines&) = delete;

  // As AddHistoryLine, the copy left for later.
  void AddToHistory(std::string_view line) {
    if (newest_.empty()) return;
    pass_.ring.Skip(1);
    newest_[static_cast<std::size_t>(pass_.ring.compareline())] = line;
    if (fresh_ < newest_.size()) ++fresh_;
  }

  // As AddToHistory for each of the `lines` lines of `run`: only the newest
  // ones, which the ring has room for, are looked for, from its end.
  void AddRunToHistory(std::string_view run, long lines) {
    std::size_t slots = newest_.size();
    if (slots == 0 || lines == 0) return;
    HistoryRing& ring = pass_.ring;
    ring.Skip(static_cast<std::size_t>(lines));
    std::size_t take = std::min(slots, static_cast<std::size_t>(lines));
    std::size_t slot = static_cast<std::size_t>(ring.compareline());
    const char* first = run.data();
    const char* end = first + run.size();  // just past the newline of the line to take
    for (std::size_t i = 0; i < take; ++i) {
      const char* start = end - 1;
      while (start != first && start[-1] != '\n') --start;
      newest_[slot] = std::string_view(start, static_cast<std::size_t>(end - start));
      end = start;
      slot = slot == 0 ? slots - 1 : slot - 1;
    }
    fresh_ = std::min(slots, fresh_ + take);
  }

  // As HoldBack; lines that follow each other in the buffer make one run.
  void HoldBack(std::string_view line) {
    if (!heldback_.empty() && line.data() == heldback_.data() + heldback_.size()) {
      heldback_ = std::string_view(heldback_.data(), heldback_.size() + line.size());
      return;
    }
    CopyHeldBack();
    heldback_ = line;
  }

  void Copy() {
    std::size_t slots = newest_.size();
    std::size_t slot = static_cast<std::size_t>(pass_.ring.compareline());
    for (int back = 0; fresh_ > 0; --fresh_, ++back) {
      pass_.ring.Line(back).assign(newest_[slot]);
      slot = slot == 0 ? slots - 1 : slot - 1;
    }
    CopyHeldBack();
  }

 private:
  void CopyHeldBack() {
    if (!heldback_.empty()) pass_.HoldBack(heldback_);
    heldback_ = std::string_view();
  }

  FilePass& pass_;
  host::TextStream& stream_;
  // By ring slot: the newest `fresh_` slots take their line from here.
  std::vector<std::string_view> newest_;
  std::size_t fresh_ = 0;
  std::string_view heldback_;
};

FilePass::FilePass(host::Context& context, const Reporter& report, const Options& options, const ConversionTable& table,
                   const WrapperText& wrapper, HistoryRing& history, InstallRule rule,
                   const std::vector<VisitedFolder>* folders)
    : context_(context),
      report_(report),
      options_(options),
      table_(table),
      wrapper_(wrapper),
      rule_(std::move(rule)),
      folders_(folders),
      ring(history) {}

void FilePass::HoldBack(std::string_view line) {
  if (heldbackdropped_) return;
  if (heldback_.size() + line.size() > kHeldBackLimit) {
    std::string().swap(heldback_);
    heldbackdropped_ = true;
    return;
  }
  heldback_ += line;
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
  Reporter quiet_report(quiet);
  FilePass replay(context_, quiet_report, options_, table_, wrapper_, ring_again, {}, folders_);
  replay.inputfile = inputfile;
  replay.result.outputfile = result.outputfile;
  replay.outfile = std::move(outfile);
  replay.quiet_ = true;
  // Its work file is this pass's: only a write to it can fail.
  Status written;
  std::string line;
  for (long i = 0; i < count && written && again->GetLine(line); ++i) written = replay.ProcessInfileLine(line, i);
  outfile = std::move(replay.outfile);
  if (!written) return written;
  if (again->ReadFailed()) return CannotReadInput();
  return {};
}

// For an include line: the header name between the delimiters, and the
// offset just past the include's closing delimiter. The comment state goes
// on past the include: the header name is no string literal and no comment
// opens in it (<sys/*.h>).
Status FilePass::HandleIncludeLine(std::string_view line, long line_number, std::size_t word_start,
                                 bool commented) {
  std::size_t q = SkipWhiteSpace(line, word_start + 7);
  std::size_t opener = q;
  char open = q < line.size() ? line[q] : '\0';
  if (q < line.size()) ++q;  // the opening delimiter, whatever it is
  std::size_t name_start = q;
  while (q < line.size() && IsFileName(line[q])) ++q;
  std::string header(line.substr(name_start, q - name_start));
  // Blanks between the name and its closing delimiter belong to the
  // include: only what follows the delimiter is the line's tail.
  char close = open == '<' ? '>' : open == '"' ? '"' : '\0';
  std::size_t offset = q + 1;
  if (close != '\0') {
    std::size_t at = SkipWhiteSpace(line, q);
    if (at < line.size() && line[at] == close) offset = at + 1;
  }
  std::size_t name_end = close == '\0' || commented ? std::string_view::npos : line.find(close, name_start);
  if (name_end == std::string_view::npos) {
    comments_.Scan(line);
  } else {
    comments_.Scan(line.substr(0, opener));
    comments_.Scan(line.substr(name_end + 1));
  }
  return ReplaceHeader(header, line, line_number, offset, open == '"', commented);
}

int IsFileName(char c) {
  static const char validchars[] = {'\x5F', '\x5E', '\x24', '\x7E', '\x21', '\x23', '\x25', '\x26', '\x2D', '\x7B',
                                    '\x7D', '\x28', '\x29', '\x40', '\x27', '\x60', '\x2E', '\x2F', '\x5C', '\x3A'};
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return 1;
  for (char valid : validchars) {
    if (c == valid) return 1;
  }
  return 0;
}

Status FilePass::WriteOutputLine(std::string_view line) { return WriteOutputPiece(line, {}); }

// `clock`: where the run's date and time stand in the line, for the work
// file compared with it.
Status FilePass::WriteOutputPiece(std::string_view line, std::span<const TextSpan> clock) {
  if (outfile) {
    if (!outfile->PutLine(line)) return OutOfDiskSpace();
  } else {
    if (workcheck_) workcheck_->Compare(line, clock);
    if (!options_.ListOnly && result.decision.how != Installation::kLeftUnchanged) HoldBack(line);
  }
  return {};
}

Failure FilePass::CannotOpenWorkFile() const {
  return MakeFailure(SideFilePath(inputfile, SideFile::kWorkFile, options_), "Cannot open output file %s\n",
                     SideFilePath(ShownName(inputfile), SideFile::kWorkFile, options_).c_str());
}

Failure FilePass::CannotReadInput() const {
  return MakeFailure(inputfile, "Cannot read input file %s\n", ShownName(inputfile).c_str());
}

Failure FilePass::OutOfDiskSpace() const { return MakeFailure(result.outputfile, "Out of disk space.\n"); }

InstallDecision FilePass::AskRule(bool complete) const {
  if (!rule_) return InstallDecision{};
  PassFacts facts;
  facts.holdswrap = result.holdswrap;
  facts.complete = complete;
  facts.input = infile.get();
  facts.workfile = comparedwork_;
  return rule_(inputfile, facts);
}

Status FilePass::OpenWorkFile(long lines_before) {
  // Decided at the first replacement, or later where the rule waits.
  if (outfile || result.changesmade > 0) return {};
  return Decide(lines_before, false);
}

Status FilePass::DecideAgain(long lines_before, bool complete) {
  if (result.decision.how != Installation::kUndecided) return {};
  return Decide(lines_before, complete);
}

// Until the rule decides, the output stays held back; a file it keeps as it
// is, and every file in list-only mode, gets no work file.
Status FilePass::Decide(long lines_before, bool complete) {
  if (complete) FinishWorkFileCheck();
  result.decision = AskRule(complete);
  if (result.decision.how == Installation::kUndecided) {
    if (result.decision.checkworkfile) return StartWorkFileCheck(lines_before);
    return {};
  }
  if (result.decision.how == Installation::kLeftUnchanged || options_.ListOnly) {
    std::string().swap(heldback_);
    // The real run stops here where its folder takes no work file.
    bool kept = result.decision.how == Installation::kLeftUnchanged;
    if (!kept && !quiet_ && !host::MayCreateBeside(context_, inputfile)) return CannotOpenWorkFile();
    return {};
  }
  return MakeWorkFile(lines_before, complete);
}

// The work file found is read through its own descriptor, and only read:
// it is replaced, as any former work file, only once the rule has been told
// what it holds. Compared from the start of the output: up to the first
// replacement, where the rule is first asked, the input's first
// `lines_before` pieces as they are.
Status FilePass::StartWorkFileCheck(long lines_before) {
  if (workcheck_ || comparedwork_) return {};
  foundwork_ = host::TextStream::OpenExactForReading(context_, result.outputfile);
  std::optional<host::FileState> state = foundwork_ ? foundwork_->State() : std::nullopt;
  if (!state) {
    foundwork_.reset();
    comparedwork_ = ComparedWorkFile{};
    return {};
  }
  foundworkstate_ = *state;
  workcheck_ = std::make_unique<WorkFileCheck>([this, offset = 0LL](char* buffer, std::size_t size) mutable {
    long got = foundwork_->ReadBytesAt(buffer, size, offset);
    if (got > 0) offset += got;
    return got;
  });
  std::unique_ptr<host::TextStream> again = infile ? infile->ReadAgain() : nullptr;
  if (!again) return CannotReadInput();
  std::string line;
  for (long i = 0; i < lines_before && again->GetLine(line); ++i) workcheck_->Compare(line);
  if (again->ReadFailed()) return CannotReadInput();
  return {};
}

// With the whole output compared: a file that changed meanwhile is not the
// one compared.
void FilePass::FinishWorkFileCheck() {
  if (!workcheck_) return;
  ComparedWorkFile compared;
  compared.state = foundworkstate_;
  compared.beginning = workcheck_->HoldsBeginning() && foundwork_->State() == foundworkstate_;
  comparedwork_ = compared;
  workcheck_.reset();
  foundwork_.reset();
}

Status FilePass::MakeWorkFile(long lines_before, bool complete) {
  // Made with the input's permissions at once where that gives nothing away.
  outfile = host::TextStream::OpenForWriting(context_, result.outputfile, false, infile.get());
  if (!outfile) {
    // A file at the work file's path is replaced, unless the rules, asked
    // again for what may have come there since, keep the input as it is.
    InstallDecision again = AskRule(complete);
    if (again.how == Installation::kLeftUnchanged) {
      result.decision = again;
      std::string().swap(heldback_);
      return {};
    }
    outfile = host::TextStream::OpenForWriting(context_, result.outputfile, true, infile.get());
  }
  if (!outfile) return CannotOpenWorkFile();
  if (infile) outfile->KeepPermissionsOf(*infile);
  Status written;
  if (!heldbackdropped_) {
    written = WriteOutputLine(heldback_);
  } else if (result.changesmade == 0) {
    written = WriteLinesAgain(lines_before);
  } else {
    written = PassLinesAgain(lines_before);
  }
  std::string().swap(heldback_);
  return written;
}

// A line as the stream read it, kept in its buffer where it may be.
Status FilePass::WriteLineAsRead(std::string_view line, KeptLines* kept) {
  if (kept == nullptr) return WriteOutputLine(line);
  if (outfile) {
    if (!outfile->PutLineAsRead(line)) return OutOfDiskSpace();
  } else {
    if (workcheck_) workcheck_->Compare(line);
    if (HoldingBack()) kept->HoldBack(line);
  }
  return {};
}

bool FilePass::HoldingBack() const {
  return !options_.ListOnly && result.decision.how != Installation::kLeftUnchanged && !heldbackdropped_;
}

// The directive test of a line: where an include line's word "include"
// starts, else npos, after counting an #if or #endif line. A directive that
// starts inside a comment (`commented`) is no directive: an include there is
// left as it is, an #if or #endif there is not counted. Only the line's
// first bytes are looked at.
std::size_t FilePass::IncludeWordOrCount(std::string_view line, bool commented) {
  // Most lines start with something else than a directive or blanks.
  bool may_be_directive = !line.empty() && (line[0] == '#' || line[0] == ' ' || line[0] == '\t');
  if (!may_be_directive) return std::string_view::npos;
  // Most directives stand as "#word": no blanks to pass over.
  std::size_t p = line[0] == '#' ? 0 : SkipWhiteSpace(line, 0);
  if (p >= line.size() || line[p] != '#') return std::string_view::npos;
  bool blank_after = p + 1 < line.size() && (line[p + 1] == ' ' || line[p + 1] == '\t');
  p = blank_after ? SkipWhiteSpace(line, p + 1) : p + 1;
  // Told apart by the first letter, so that most directives, neither
  // include nor conditional, cost one test.
  char first = p < line.size() ? line[p] : '\0';
  if (first == 'i') {
    if (StartsWith(line, p, "include")) return p;
    if (!commented && StartsWith(line, p, "if")) ++ifcount;
  } else if (first == 'e') {
    if (!commented && StartsWith(line, p, "endif")) --ifcount;
  }
  return std::string_view::npos;
}

// ProcessInfileLine without the line's entry in the history. With `kept`,
// the line is a view into the input's read buffer.
Status FilePass::PassLine(std::string_view line, long line_number, KeptLines* kept) {
  bool commented = comments_.InComment();
  std::size_t word = IncludeWordOrCount(line, commented);
  if (word != std::string_view::npos) {
    // What the include line writes comes after everything held back, and
    // the wrap test reads the ring.
    if (kept != nullptr) kept->Copy();
    return HandleIncludeLine(line, line_number, word, commented);
  }
  comments_.Scan(line);
  return WriteLineAsRead(line, kept);
}

// What the run shows the pass: '#', for the directives, and the bytes that
// can change the comment state, which depend on the state.
struct FilePass::LineWatch {
  FilePass& pass;
  // The comment state, held here while the run is read: the stores of
  // the copy cannot reach it.
  CommentScanner comments;
  const char* line = nullptr;  // the line last read from
  CommentScanner before;       // the comment state at its start
  bool hash = false;           // it holds a '#'
  // The state before the last byte Seen, for which Look's bits hold.
  CommentScanner looked;

  template <class Blocks>
  [[gnu::always_inline]] unsigned Look(const char* block) const {
    return comments.StateBytesOf<Blocks, '#'>(block);
  }
  // Look as a value of its own, with the state it depends on: the walk
  // holds it in registers over a run of blocks without a byte shown.
  template <class Blocks>
  struct Looking {
    CommentScanner scanner;
    [[gnu::always_inline]] unsigned operator()(const char* block) const {
      return scanner.StateBytesOf<Blocks, '#'>(block);
    }
  };
  template <class Blocks>
  [[gnu::always_inline]] Looking<Blocks> Looker() const {
    return Looking<Blocks>{comments};
  }
  template <class Blocks>
  [[gnu::always_inline]] unsigned LookAgain(const char* block, unsigned bits) const {
    return comments.SameState(looked) ? bits : Look<Blocks>(block);
  }
  template <class Blocks>
  [[gnu::always_inline]] const char* Seen(const char* at, const char* start, const char* limit) {
    if (start != line) {
      line = start;
      before = comments;
    }
    looked = comments;
    // A '#' changes no state the scanner rests in.
    if (*at == '#') {
      hash = true;
      if (comments.Rests()) return at + 1;
    }
    return comments.ReadFrom<Blocks>(at, limit);
  }
  // Only a line with a '#' may be a directive.
  [[gnu::always_inline]] bool WantsLineEnd() const { return hash; }
  bool LineEnds(std::string_view text) {
    hash = false;
    // An include line ends the run: PassLine takes it, from the comment
    // state at its start.
    return pass.IncludeWordOrCount(text, before.InComment()) == std::string_view::npos;
  }
  void Forget(const char* start) {
    if (start == line) comments = before;
  }
};

// The lines up to the next include line, or as far as the read buffer
// holds whole plain lines, in one run (TextStream::GetLines): copied as
// they are. The comment scanner reads only the bytes that can change its
// state, and only the lines with a '#' are tested for a directive. Returns
// how many lines it took.
Result<long> FilePass::PassLines(KeptLines& kept) {
  LineWatch watch{*this, comments_, nullptr, CommentScanner(), false, CommentScanner()};
  host::TextStream* out = outfile.get();
  long lines = 0;
  std::string_view run = infile->GetLines(out, lines, watch);
  comments_ = watch.comments;
  if (lines == 0) return 0L;
  if (out != nullptr) {
    if (!out->FlushWhenFull()) return OutOfDiskSpace();
  } else {
    if (workcheck_) workcheck_->Compare(run);
    if (HoldingBack()) kept.HoldBack(run);
  }
  kept.AddRunToHistory(run, lines);
  return lines;
}

Status FilePass::ProcessInfileLine(std::string_view line, long line_number) {
  if (Status passed = PassLine(line, line_number, nullptr); !passed) return passed;
  ring.AddHistoryLine(line);
  return {};
}

Result<PassResult> FilePass::ProcessInfile(const std::string& filename) {
  inputfile = filename;
  result = PassResult{};
  result.outputfile = SideFilePath(filename, SideFile::kWorkFile, options_);
  heldback_.clear();
  heldbackdropped_ = false;
  workcheck_.reset();
  foundwork_.reset();
  comparedwork_.reset();
  comments_.Reset();
  // A file's result must not depend on the files before it: an #if one of
  // them left open would put every later include out of reach.
  ifcount = 0;
  ringatstart_ = ring;
  infile = host::TextStream::OpenListedForReading(context_, filename);
  if (!infile) return MakeFailure(filename, "Cannot open input file %s\n", ShownName(filename).c_str());
  if (walk_) infile->UseWalk(*walk_);
  result.inputstate = infile->StateWhenOpened();
  // A file with changes is installed only while its name still shows this
  // state, which a file grown or saved while it was read no longer does; a
  // file left as it is is read no further than it was when opened, as if it
  // grew just after the pass.
  infile->EndAtSizeWhenOpened();

  {
    KeptLines kept(*this, *infile);
    long line_number = 0;
    std::string_view line;
    for (;;) {
      Result<long> passed = PassLines(kept);
      if (!passed) return passed.TakeFailure();
      line_number += *passed;
      if (!infile->GetLine(line)) break;
      if (Status done = PassLine(line, line_number, &kept); !done) return done.TakeFailure();
      kept.AddToHistory(line);
      ++line_number;
    }
    // Into the ring, which the next file's pass is handed.
    kept.Copy();
    // A pass cut short by a read error must never be installed.
    if (infile->ReadFailed()) return CannotReadInput();
    if (Status decided = DecideAgain(line_number, true); !decided) return decided.TakeFailure();
  }
  infile->Close();
  infile.reset();
  bool written = !outfile || outfile->Close();
  outfile.reset();
  if (!written) return OutOfDiskSpace();
  return result;
}

std::optional<bool> FilePass::HoldsWrap(host::Context& context, const std::string& path, const Options& options,
                                        const ConversionTable& table, const WrapperText& wrapper,
                                        const std::vector<VisitedFolder>* folders) {
  std::unique_ptr<host::TextStream> stream = host::TextStream::OpenExactForReading(context, path);
  if (!stream) return std::nullopt;
  HistoryRing ring(static_cast<int>(wrapper.lines.size()));
  // Nothing is written for it.
  Options probing = options;
  probing.ListOnly = 1;
  QuietConsole quiet;
  Reporter quiet_report(quiet);
  FilePass probe(context, quiet_report, probing, table, wrapper, ring, {}, folders);
  probe.inputfile = path;
  probe.quiet_ = true;
  std::string line;
  for (long line_number = 0; !probe.result.holdswrap && stream->GetLine(line); ++line_number) {
    // It writes nothing, so nothing can fail but the reading.
    if (!probe.ProcessInfileLine(line, line_number)) return std::nullopt;
  }
  if (stream->ReadFailed()) return std::nullopt;
  return probe.result.holdswrap;
}

// The replacement of one include line by the filled-in wrapper text.
// The first entry whose UnixName equals the header, or nullptr.
const Convert* FilePass::FindConversion(const std::string& header) const {
  for (const Convert& entry : table_) {
    // Without -i the name is compared where it is, not copied.
    if (options_.IgnoreCase ? UpperCase(entry.UnixName) == header : entry.UnixName == header) return &entry;
  }
  return nullptr;
}

namespace {

// Whether the header name, as written, names a regular file taken relative
// to `folder` (a drive and directory, or ""), found as that folder compares
// names; a link counts when it leads to a regular file. A name that is a
// path of its own (from the root, or with a drive) is relative to no folder.
bool NamesFileIn(host::Context& context, const std::string& folder, const std::string& name) {
  if (name.empty() || host::IsSeparator(name[0]) || name.find(':') != std::string::npos) return false;
  std::string path = folder + name;
  host::EntryKind kind = host::ExactEntryKind(context, path);
  if (kind == host::EntryKind::kRegular) return true;
  return kind == host::EntryKind::kSymbolicLink && host::TextStream::OpenForReading(path) != nullptr;
}

}  // namespace

// A quoted include of a file beside the including file is the project's own
// header, even where a system header of that name is listed: the wrap would
// send the UNIX build to the system's.
bool FilePass::NamesFileInOwnFolder(const std::string& name) const {
  host::PathParts input = host::fnsplit(inputfile);
  return NamesFileIn(context_, input.drive + input.dir, name);
}

// The same for the other folders of the tree, where the build finds headers
// through its include path: the first, in the order of the search, that
// holds the file.
const VisitedFolder* FilePass::VisitedFolderWithFile(const std::string& name) const {
  if (folders_ == nullptr) return nullptr;
  for (const VisitedFolder& folder : *folders_) {
    if (NamesFileIn(context_, folder.path, name)) return &folder;
  }
  return nullptr;
}

Status FilePass::ReplaceHeader(std::string& header, std::string_view line, long line_number, std::size_t offset,
                               bool quoted, bool commented) {
  std::string written = quoted ? header : std::string();
  if (options_.IgnoreCase) header = UpperCase(header);
  const Convert* entry = FindConversion(header);
  if (entry == nullptr) {
    return WriteOutputLine(line);
  }
  // Not an include at all: a wrap would end the comment and break the file.
  if (commented) {
    report_.Pwarn("Line %ld: within a comment: left unchanged\n", line_number);
    return WriteOutputLine(line);
  }
  if (quoted && NamesFileInOwnFolder(written)) {
    report_.Pwarn("Line %ld: \"%s\" names a file in this folder: left unchanged\n", line_number, written.c_str());
    return WriteOutputLine(line);
  }
  if (const VisitedFolder* folder = quoted ? VisitedFolderWithFile(written) : nullptr) {
    report_.Pwarn("Line %ld: \"%s\" names a file in %s: left unchanged\n", line_number, written.c_str(),
          folder->shown.c_str());
    return WriteOutputLine(line);
  }
  // Asked whatever the depth and the options: only the installation uses it.
  bool wrapped = IsWrappedAlready(*entry, wrapper_, ring, options_) != 0;
  if (wrapped) {
    result.holdswrap = true;
    // A file whose installation waited on this now has its answer.
    if (Status decided = DecideAgain(line_number, false); !decided) return decided;
  }
  if (ifcount > options_.Depth) {
    if (ifcount == 1) {
      report_.Pwarn("Line %ld: already within conditional statement\n", line_number);
    } else {
      report_.Pwarn("Line %ld: already within %ld nested conditional statements\n", line_number, ifcount);
    }
    return WriteOutputLine(line);
  }
  if (!options_.NoWrapCheck && wrapped) {
    report_.Pwarn("Line %ld appears to have been wrapped previously\n", line_number);
    if (Status written = WriteOutputLine(line); !written) return written;
    PrintIncludeLine(report_.console(), line_number, line, "");
    return {};
  }
  if (Status opened = OpenWorkFile(line_number); !opened) return opened;
  if (Status written = WriteWrapperText(*entry); !written) return written;
  PrintIncludeLine(report_.console(), line_number, line, "\n");
  if (Status written = GrabRemainingComments(line, offset); !written) return written;
  ++result.changesmade;
  return {};
}

Status FilePass::WriteWrapperText(const Convert& entry) {
  const std::vector<std::string>& lines = wrapper_.ExpandedFor(entry);
  // A work file compared may hold another run's date and time.
  const std::vector<std::vector<TextSpan>>* clock = workcheck_ ? &wrapper_.ClockFieldsFor(entry) : nullptr;
  for (std::size_t slot = 0; slot < lines.size(); ++slot) {
    std::span<const TextSpan> fields;
    if (clock != nullptr && slot < clock->size()) fields = (*clock)[slot];
    if (Status written = WriteOutputPiece(lines[slot], fields); !written) return written;
  }
  return {};
}

Status FilePass::GrabRemainingComments(std::string_view line, std::size_t offset) {
  if (offset > line.size()) return {};
  std::size_t first = SkipWhiteSpace(line, offset);
  if (first >= line.size() || line[first] == '\n') return {};
  std::string tail(offset, ' ');
  tail += line.substr(offset);
  return WriteOutputLine(tail);
}
