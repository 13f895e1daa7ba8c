#include "rewrite/infile.h"

#include <cstring>

#include "common/report.h"
#include "common/runstate.h"
#include "common/sidefile.h"
#include "convtable/convtable.h"
#include "dos/host.h"
#include "dos/path.h"
#include "rewrite/replace.h"

namespace {

// Held-back output past this size is let go rather than kept in memory: a
// file whose first replacement comes later is read again up to it, cheaper
// than copying every line of the files that never change.
constexpr std::size_t kHeldBackLimit = 64 * 1024;

void HoldBack(std::string_view line) {
  if (run.heldbackdropped) return;
  if (run.heldback.size() + line.size() > kHeldBackLimit) {
    std::string().swap(run.heldback);
    run.heldbackdropped = true;
    return;
  }
  run.heldback += line;
}

// Up to the first replacement every piece read is written as it is: the
// input's first `count` pieces, read again, are the output let go. Read
// through the file already open: the path may name a new file by now.
void WriteLinesAgain(long count) {
  std::unique_ptr<dos::TextStream> again = run.infile ? run.infile->ReadAgain() : nullptr;
  if (!again) Perr("Cannot read input file %s", UpperCase(run.inputfile).c_str());
  std::string line;
  for (long i = 0; i < count && again->GetLine(line); ++i) WriteOutputLine(line);
  if (again->ReadFailed()) Perr("Cannot read input file %s", UpperCase(run.inputfile).c_str());
}

// `at` is at most text.size(). The word's length is known here, so the
// comparison needs no library call: it is made for every directive line.
template <std::size_t N>
bool StartsWith(std::string_view text, std::size_t at, const char (&word)[N]) {
  return text.size() - at >= N - 1 && std::memcmp(text.data() + at, word, N - 1) == 0;
}

// For an include line: the header name between the delimiters, and the
// offset just past the character that ended it.
void HandleIncludeLine(std::string_view line, long line_number, std::size_t word_start) {
  std::size_t q = SkipWhiteSpace(line, word_start + 7);
  bool quoted = q < line.size() && line[q] == '"';
  if (q < line.size()) ++q;  // the opening delimiter, whatever it is
  std::size_t name_start = q;
  while (q < line.size() && IsFileName(line[q])) ++q;
  std::string header(line.substr(name_start, q - name_start));
  ReplaceHeader(header, line, line_number, q + 1, quoted);
}

}  // namespace

int IsFileName(char c) {
  static const char validchars[] = {'\x5F', '\x5E', '\x24', '\x7E', '\x21', '\x23', '\x25', '\x26', '\x2D', '\x7B',
                                    '\x7D', '\x28', '\x29', '\x40', '\x27', '\x60', '\x2E', '\x2F', '\x5C', '\x3A'};
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return 1;
  for (char valid : validchars) {
    if (c == valid) return 1;
  }
  return 0;
}

void WriteOutputLine(std::string_view line) {
  if (run.outfile) {
    if (!run.outfile->PutLine(line)) Perr("Out of disk space.");
  } else if (run.options.ListOnly == 0 && !run.leftunchanged) {
    HoldBack(line);
  }
}

namespace {

// The rules handed in with the file; none where none were.
std::optional<std::string> AskLeftUnchangedRule() {
  if (!run.leftunchangedrule) return std::nullopt;
  return run.leftunchangedrule(run.inputfile);
}

}  // namespace

void OpenWorkFile(long lines_before) {
  // Decided at the first replacement only.
  if (run.outfile || run.changesmade > 0) return;
  run.leftunchanged = AskLeftUnchangedRule();
  if (run.leftunchanged || run.options.ListOnly != 0) {
    std::string().swap(run.heldback);
    return;
  }
  run.outfile = dos::TextStream::OpenForWriting(run.outputfile, false);
  if (!run.outfile) {
    // A file at the work file's path is replaced, unless the rules, asked
    // again for what may have come there since, keep the input as it is.
    run.leftunchanged = AskLeftUnchangedRule();
    if (run.leftunchanged) return;
    run.outfile = dos::TextStream::OpenForWriting(run.outputfile);
  }
  if (!run.outfile) Perr("Cannot open output file %s", SideFilePath(UpperCase(run.inputfile), SideFile::kWorkFile).c_str());
  if (run.infile) {
    run.outfile->KeepPermissionsOf(*run.infile);
    run.permissionskept = true;
  }
  if (run.heldbackdropped) {
    WriteLinesAgain(lines_before);
  } else {
    WriteOutputLine(run.heldback);
  }
  run.heldback.clear();
}

void ResetHistory(int slots) {
  run.comparetext.assign(static_cast<std::size_t>(slots), std::string());
  run.compareline = 0;
}

namespace {

// The next slot of the history ring, which the newest line takes.
std::string& NextHistorySlot() {
  if (++run.compareline >= static_cast<int>(run.comparetext.size())) run.compareline = 0;
  return run.comparetext[static_cast<std::size_t>(run.compareline)];
}

// The lines of the input's read buffer that the pass still needs: the newest
// ones, which belong in the history ring, and a run of text held back before
// the file's first replacement. The stream hands lines on where they lie, so
// they are copied only when it is about to change its buffer, when an include
// line may read the ring or write after the held-back text, and at the end.
class KeptLines {
 public:
  explicit KeptLines(dos::TextStream& stream) : stream_(stream), newest_(run.comparetext.size()) {
    stream_.OnLinesMoving([this] { Copy(); });
  }
  ~KeptLines() { stream_.OnLinesMoving(nullptr); }
  KeptLines(const KeptLines&) = delete;
  KeptLines& operator=(const KeptLines&) = delete;

  // As AddHistoryLine, the copy left for later.
  void AddToHistory(std::string_view line) {
    if (newest_.empty()) return;
    NextHistorySlot();
    newest_[static_cast<std::size_t>(run.compareline)] = line;
    if (fresh_ < newest_.size()) ++fresh_;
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
    std::size_t slot = static_cast<std::size_t>(run.compareline);
    for (; fresh_ > 0; --fresh_) {
      run.comparetext[slot].assign(newest_[slot]);
      slot = slot == 0 ? slots - 1 : slot - 1;
    }
    CopyHeldBack();
  }

 private:
  void CopyHeldBack() {
    if (!heldback_.empty()) ::HoldBack(heldback_);
    heldback_ = std::string_view();
  }

  dos::TextStream& stream_;
  // By ring slot: the newest `fresh_` slots take their line from here.
  std::vector<std::string_view> newest_;
  std::size_t fresh_ = 0;
  std::string_view heldback_;
};

// A line as the stream read it, kept in its buffer where it may be.
void WriteLineAsRead(std::string_view line, KeptLines* kept) {
  if (kept == nullptr) {
    WriteOutputLine(line);
  } else if (run.outfile) {
    if (!run.outfile->PutLineAsRead(line)) Perr("Out of disk space.");
  } else if (run.options.ListOnly == 0 && !run.leftunchanged && !run.heldbackdropped) {
    kept->HoldBack(line);
  }
}

// ProcessInfileLine without the line's entry in the history. With `kept`,
// the line is a view into the input's read buffer.
void PassLine(std::string_view line, long line_number, KeptLines* kept = nullptr) {
  // Most lines start with something else than a directive or blanks.
  bool may_be_directive = !line.empty() && (line[0] == '#' || line[0] == ' ' || line[0] == '\t');
  std::size_t p = may_be_directive ? SkipWhiteSpace(line, 0) : 0;
  if (may_be_directive && p < line.size() && line[p] == '#') {
    p = SkipWhiteSpace(line, p + 1);
    if (StartsWith(line, p, "include")) {
      // What the include line writes comes after everything held back, and
      // the wrap test reads the ring.
      if (kept != nullptr) kept->Copy();
      HandleIncludeLine(line, line_number, p);
      return;
    }
    if (StartsWith(line, p, "endif")) {
      --run.ifcount;
    } else if (StartsWith(line, p, "if")) {
      ++run.ifcount;
    }
  }
  WriteLineAsRead(line, kept);
}

}  // namespace

void AddHistoryLine(std::string_view line) { NextHistorySlot().assign(line); }

void ProcessInfileLine(std::string_view line, long line_number) {
  PassLine(line, line_number);
  AddHistoryLine(line);
}

void ProcessInfile(const std::string& filename, LeftUnchangedRule rule) {
  run.outputfile = SideFilePath(filename, SideFile::kWorkFile);
  run.leftunchangedrule = std::move(rule);
  run.infile = dos::TextStream::OpenListedForReading(filename);
  if (!run.infile) Perr("Cannot open input file %s", UpperCase(filename).c_str());
  // The work file comes with the first replacement (OpenWorkFile); list-only
  // mode makes none.
  run.heldback.clear();
  run.heldbackdropped = false;
  run.permissionskept = false;
  run.leftunchanged.reset();
  run.holdswrap = false;
  run.changesmade = 0;
  // A file's result must not depend on the files before it: an #if one of
  // them left open would put every later include out of reach.
  run.ifcount = 0;

  {
    KeptLines kept(*run.infile);
    long line_number = 0;
    std::string_view line;
    while (run.infile->GetLine(line)) {
      PassLine(line, line_number, &kept);
      kept.AddToHistory(line);
      ++line_number;
    }
    // The ring carries over to the next file.
    kept.Copy();
  }
  // A pass cut short by a read error must never be installed.
  if (run.infile->ReadFailed()) Perr("Cannot read input file %s", UpperCase(filename).c_str());
  run.infile->Close();
  run.infile.reset();
  bool written = !run.outfile || run.outfile->Close();
  run.outfile.reset();
  if (!written) Perr("Out of disk space.");
}
