#include "rewrite/infile.h"

#include <cstring>

#include "common/runstate.h"
#include "convtable/convtable.h"
#include "dos/host.h"
#include "dos/path.h"
#include "driver/cmdline.h"
#include "driver/install.h"
#include "driver/report.h"
#include "rewrite/replace.h"

namespace {

// Held-back output past this size is let go rather than kept in memory.
constexpr std::size_t kHeldBackLimit = 1 << 20;

void HoldBack(const std::string& line) {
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
bool StartsWith(const std::string& text, std::size_t at, const char (&word)[N]) {
  return text.size() - at >= N - 1 && std::memcmp(text.data() + at, word, N - 1) == 0;
}

// For an include line: the header name between the delimiters, and the
// offset just past the character that ended it.
void HandleIncludeLine(const std::string& line, long line_number, std::size_t word_start) {
  std::size_t q = SkipWhiteSpace(line, word_start + 7);
  bool quoted = q < line.size() && line[q] == '"';
  if (q < line.size()) ++q;  // the opening delimiter, whatever it is
  std::size_t name_start = q;
  while (q < line.size() && IsFileName(line[q])) ++q;
  std::string header = line.substr(name_start, q - name_start);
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

void WriteOutputLine(const std::string& line) {
  if (run.outfile) {
    if (!run.outfile->PutLine(line)) Perr("Out of disk space.");
  } else if (run.options.ListOnly == 0 && !run.leftunchanged) {
    HoldBack(line);
  }
}

void OpenWorkFile(long lines_before) {
  // Decided at the first replacement only.
  if (run.outfile || run.changesmade > 0) return;
  run.leftunchanged = LeftUnchangedWarning(run.inputfile);
  if (run.leftunchanged || run.options.ListOnly != 0) {
    std::string().swap(run.heldback);
    return;
  }
  run.outfile = dos::TextStream::OpenForWriting(run.outputfile, false);
  if (!run.outfile) {
    // A file at the work file's path is replaced, unless the rules, asked
    // again for what may have come there since, keep the input as it is.
    run.leftunchanged = LeftUnchangedWarning(run.inputfile);
    if (run.leftunchanged) return;
    run.outfile = dos::TextStream::OpenForWriting(run.outputfile);
  }
  if (!run.outfile) Perr("Cannot open output file %s", WorkFilePath(UpperCase(run.inputfile)).c_str());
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

// ProcessInfileLine without the line's entry in the history.
void PassLine(const std::string& line, long line_number) {
  std::size_t p = SkipWhiteSpace(line, 0);
  if (p < line.size() && line[p] == '#') {
    p = SkipWhiteSpace(line, p + 1);
    if (StartsWith(line, p, "include")) {
      HandleIncludeLine(line, line_number, p);
    } else {
      if (StartsWith(line, p, "endif")) {
        --run.ifcount;
      } else if (StartsWith(line, p, "if")) {
        ++run.ifcount;
      }
      WriteOutputLine(line);
    }
  } else {
    WriteOutputLine(line);
  }
}

}  // namespace

void AddHistoryLine(const std::string& line) { NextHistorySlot() = line; }

void ProcessInfileLine(const std::string& line, long line_number) {
  PassLine(line, line_number);
  AddHistoryLine(line);
}

void ProcessInfile(const std::string& filename) {
  run.outputfile = WorkFilePath(filename);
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

  long line_number = 0;
  std::string line;
  while (run.infile->GetLine(line)) {
    PassLine(line, line_number);
    // As ProcessInfileLine, but the line moves into the history ring, and the
    // slot's old text, no longer needed, becomes the buffer for the next read.
    line.swap(NextHistorySlot());
    ++line_number;
  }
  // A pass cut short by a read error must never be installed.
  if (run.infile->ReadFailed()) Perr("Cannot read input file %s", UpperCase(filename).c_str());
  run.infile->Close();
  run.infile.reset();
  bool written = !run.outfile || run.outfile->Close();
  run.outfile.reset();
  if (!written) Perr("Out of disk space.");
}
