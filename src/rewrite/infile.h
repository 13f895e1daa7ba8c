// The pass over one input file: copies it line by line into its work file,
// counting conditionals and handing include lines to ReplaceHeader.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/failure.h"
#include "common/options.h"
#include "common/report.h"
#include "convtable/convtable.h"
#include "host/textstream.h"
#include "rewrite/comments.h"
#include "rewrite/history.h"
#include "rewrite/workcheck.h"
#include "wrapper/wrapperfile.h"

// How the installation puts a file with a replacement in place, as its
// rules decide for the file.
enum class Installation {
  kWithBackup,     // the input kept at its backup path
  kInPlace,        // the converted text replaces the file; the backup found stays
  kLeftUnchanged,  // a rule keeps the file as it is, with a warning
  kUndecided,      // only whether the file holds an earlier run's wrap can tell
};

struct InstallDecision {
  Installation how = Installation::kWithBackup;
  std::string warning;  // for kLeftUnchanged: "File ... left unchanged: ...\n"
  // For kUndecided: the work file found at the file's work file path waits
  // on the pass, which compares it with its output (PassFacts::workfile).
  bool checkworkfile = false;
};

// A work file found at a file's work file path, compared with all the pass
// writes: its state as it was read, and whether it held a beginning of that
// text, the run's date and time aside (WorkFileCheck) -- what a run killed
// while it wrote the work file leaves.
struct ComparedWorkFile {
  std::optional<host::FileState> state;
  bool beginning = false;
};

// What the pass knows of a file when it asks the installation's rules.
struct PassFacts {
  // An include read so far stands below an earlier run's wrap.
  bool holdswrap = false;
  // The whole file has been read: holdswrap is final.
  bool complete = false;
  // The input, open: its bytes as they are on disk.
  const host::TextStream* input = nullptr;
  // Where a decision asked for it (checkworkfile), once the whole file has
  // been read: the work file found, compared.
  std::optional<ComparedWorkFile> workfile = std::nullopt;
};

// The installation's rules, handed in by the driver: asked at a file's first
// replacement and, while the answer is kUndecided, again at the first include
// found below an earlier wrap, or else at the end of the file.
using InstallRule = std::function<InstallDecision(const std::string& infile, const PassFacts& facts)>;

// A folder the run's search visits, where a quoted include may name the
// project's own header: `path` as file paths are joined to it (drive and
// directory, ending in a separator, or ""), `shown` as the report shows it.
struct VisitedFolder {
  std::string path;
  std::string shown;
};

// What the pass over a file found, for its installation.
struct PassResult {
  std::string outputfile;  // the work file's path; made only where changesmade > 0
  long changesmade = 0;
  // Some listed include stands right below the wrapper lines of an earlier
  // run, at any depth and even under -nw: the file is an earlier run's result.
  bool holdswrap = false;
  // How the rules want the file installed; a file they keep as it is got no
  // work file.
  InstallDecision decision;
  // The input's identity, size and change time when it was opened: the file
  // is installed only while its name shows them still, so that one saved by
  // an editor while it was read, or since, is left as it now is.
  std::optional<host::FileState> inputstate;
};

// One file's pass. It owns the file's streams, the text held back before the
// first replacement and the counts; it is handed the reporter, the options,
// the support files and the history ring, which are the run's. A failure is
// returned up, and the streams it leaves open are closed, and so flushed,
// as the pass goes.
class FilePass {
 public:
  // `context`: the host's for the run, through which the files are opened.
  // `folders`: the folders the run visits, in the order of its search, with
  // -r; none without it.
  FilePass(host::Context& context, const Reporter& report, const Options& options, const ConversionTable& table,
           const WrapperText& wrapper, HistoryRing& ring, InstallRule rule = {},
           const std::vector<VisitedFolder>* folders = nullptr);

  // The whole pass over `filename`; the work file comes with its first
  // replacement, and none in list-only mode. A failure ends the pass where
  // it happens: what was printed stays printed, a work file made stays as
  // far as it was written, and the input is as it was.
  Result<PassResult> ProcessInfile(const std::string& filename);

  // Whether the file at `path`, read on its own from the start of an empty
  // history ring, holds an earlier run's wrap (the test of holdswrap); nothing
  // where it cannot be read. Prints nothing.
  // `folders` as for the constructor.
  static std::optional<bool> HoldsWrap(host::Context& context, const std::string& path, const Options& options,
                                       const ConversionTable& table, const WrapperText& wrapper,
                                       const std::vector<VisitedFolder>* folders = nullptr);

  // Lines handed one at a time, without a file's pass around them: what the
  // tests of single lines drive. They are written to `workfile`, open at
  // `path`, as after a file's first replacement.
  void WriteTo(const std::string& path, std::unique_ptr<host::TextStream> workfile) {
    result.outputfile = path;
    outfile = std::move(workfile);
  }
  std::unique_ptr<host::TextStream> TakeWorkFile() { return std::move(outfile); }
  // The walk over blocks each input is read with (host::TextStream::UseWalk):
  // the fastest by default; a test has the pass take each that runs here.
  void UseWalk(host::textstream::Walk walk) { walk_ = walk; }
  Status ProcessInfileLine(std::string_view line, long line_number);
  // What the lines so far did, and the conditional nesting they left.
  const PassResult& ResultSoFar() const { return result; }
  long IfCount() const { return ifcount; }

 private:
  class KeptLines;
  struct LineWatch;

  // Writes what takes the include line's place in the work file and reports
  // it. `offset` is just past the include's closing delimiter, or past the
  // character that ended the header name where none follows it; `quoted`:
  // the name stands in double quotes; `commented`: the line starts inside a
  // comment.
  Status ReplaceHeader(std::string& header, std::string_view line, long line_number, std::size_t offset,
                       bool quoted, bool commented);
  // Writes the wrapper text filled in for a table entry.
  Status WriteWrapperText(const Convert& entry);
  // Writes the text that followed the header name, at its old column. The
  // name is the original's: the text is whatever tail the line has.
  Status GrabRemainingComments(std::string_view line, std::size_t offset);

  // Writes the line to the work file exactly, or holds it back while there is
  // none yet; fails when the write does.
  Status WriteOutputLine(std::string_view line);
  // At the file's first replacement: asks the rule whether the file is kept
  // as it is, and if not makes the work file, with what the pass has written
  // before it (`lines_before` pieces of the input). In list-only mode it
  // makes none, but fails as the real run would where the file's folder
  // takes no work file.
  Status OpenWorkFile(long lines_before);
  // For a file whose installation is undecided: asks the rule again, now
  // that the file holds a wrap or has been read whole (`lines_before`
  // pieces), and makes the work file where it is to be installed.
  Status DecideAgain(long lines_before, bool complete);

  // The pass's failures, each naming what it concerns.
  Failure CannotOpenWorkFile() const;
  Failure CannotReadInput() const;
  Failure OutOfDiskSpace() const;

  void HoldBack(std::string_view line);
  Status WriteOutputPiece(std::string_view line, std::span<const TextSpan> clock);
  Status StartWorkFileCheck(long lines_before);
  void FinishWorkFileCheck();
  Status WriteLinesAgain(long count);
  Status PassLinesAgain(long count);
  InstallDecision AskRule(bool complete) const;
  Status Decide(long lines_before, bool complete);
  Status MakeWorkFile(long lines_before, bool complete);
  Status HandleIncludeLine(std::string_view line, long line_number, std::size_t word_start, bool commented);
  std::size_t IncludeWordOrCount(std::string_view line, bool commented);
  Status PassLine(std::string_view line, long line_number, KeptLines* kept);
  Result<long> PassLines(KeptLines& kept);
  bool HoldingBack() const;
  Status WriteLineAsRead(std::string_view line, KeptLines* kept);
  bool NamesFileInOwnFolder(const std::string& name) const;
  const VisitedFolder* VisitedFolderWithFile(const std::string& name) const;

  const Convert* FindConversion(const std::string& header) const;

  host::Context& context_;
  const Reporter& report_;
  const Options& options_;
  const ConversionTable& table_;
  const WrapperText& wrapper_;
  InstallRule rule_;
  const std::vector<VisitedFolder>* folders_;
  HistoryRing& ring;

  // The file's state, under the original's names.
  std::string inputfile;
  std::unique_ptr<host::TextStream> infile;
  std::unique_ptr<host::TextStream> outfile;
  PassResult result;
  long ifcount = 0;

  // Whether the next line starts inside a comment.
  CommentScanner comments_;
  // The ring as the file's pass found it, to pass its first lines again.
  HistoryRing ringatstart_;
  // Output held back before the first replacement, so that a file without
  // one makes no work file; let go past a size limit (then read again).
  std::string heldback_;
  bool heldbackdropped_ = false;
  // Where the rule asked for it: the work file found, open, compared with
  // the output as it is made until the whole file has been read; then what
  // the comparison found.
  std::unique_ptr<host::TextStream> foundwork_;
  std::optional<host::FileState> foundworkstate_;
  std::unique_ptr<WorkFileCheck> workcheck_;
  std::optional<ComparedWorkFile> comparedwork_;
  // A pass made again, or over another file for HoldsWrap, prints nothing
  // and, making no work file of its own, asks nothing of the folder.
  bool quiet_ = false;
  std::optional<host::textstream::Walk> walk_;
};

// 1 when c may stand in a header name: a letter, a digit, or one of the
// twenty other characters a DOS or UNIX path may hold. The name is the
// original's, though it tests one character, not a name.
int IsFileName(char c);
