// The pass over one input file: copies it line by line into its work file,
// counting conditionals and handing include lines to ReplaceHeader. Its
// jobs each have a file of their own: reading lines (keptlines.h,
// linewatch.h, the run in infile.cc), the comment state (comments.h),
// handling an include (include.cc), where the output goes until and after
// the installation is decided (output.cc, outputstate.h, heldback.h), and
// the comparison with a killed run's work file (foundwork.h).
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
#include "common/filenames.h"
#include "common/options.h"
#include "common/report.h"
#include "convtable/convtable.h"
#include "host/filesystem.h"
#include "host/textstream.h"
#include "install/decision.h"
#include "rewrite/comments.h"
#include "rewrite/foundwork.h"
#include "rewrite/heldback.h"
#include "rewrite/history.h"
#include "rewrite/includename.h"
#include "rewrite/outputstate.h"
#include "rewrite/wrapbelow.h"
#include "wrapper/wrapperfile.h"

class KeptLines;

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
// first replacement and the counts; it is handed the file system, the sink
// for its warnings, the options, the support files and the history ring,
// which are the run's. A failure is
// returned up, and the streams it leaves open are closed, and so flushed,
// as the pass goes.
class FilePass {
 public:
  // `files`: the file system every file of the conversion is opened and
  // asked about through (host::FileSystem). `warnings`: where the pass
  // warns and prints its report lines. `folders`: the folders the run
  // visits, in the order of its search, with -r; none without it.
  FilePass(host::FileSystem& files, const Warnings& warnings, const Options& options, const ConversionTable& table,
           const WrapperText& wrapper, HistoryRing& ring, InstallRule rule = {},
           const std::vector<VisitedFolder>* folders = nullptr);

  // The whole pass over `filename`; the work file comes with its first
  // replacement, and none in list-only mode. A failure ends the pass where
  // it happens: what was printed stays printed, a work file made stays as
  // far as it was written, and the input is as it was.
  Result<PassResult> ProcessInfile(const FileNames& file);

  // Whether the file at `path`, read on its own from the start of an empty
  // history ring, holds an earlier run's wrap (the test of holdswrap); nothing
  // where it cannot be read. Prints nothing.
  // `folders` as for the constructor.
  static std::optional<bool> HoldsWrap(host::FileSystem& files, const std::string& path, const Options& options,
                                       const ConversionTable& table, const WrapperText& wrapper,
                                       const std::vector<VisitedFolder>* folders = nullptr);

  // Lines handed one at a time, without a file's pass around them: what the
  // tests of single lines drive. They are written to `workfile`, open at
  // `path`, as after a file's first replacement.
  void WriteTo(const std::string& path, std::unique_ptr<host::TextStream> workfile) {
    result.outputfile = path;
    outfile = std::move(workfile);
    if (outfile) outfile->KeepBack(TakenBackAtMost());
    state_ = OutputState::kWritten;
  }
  std::unique_ptr<host::TextStream> TakeWorkFile() { return std::move(outfile); }
  // The walk over blocks each input is read with (host::TextStream::UseWalk):
  // the fastest by default; a test has the pass take each that runs here.
  void UseWalk(host::blockwalk::Walk walk) { walk_ = walk; }
  Status ProcessInfileLine(std::string_view line, long line_number);
  // What the lines so far did, and the conditional nesting they left.
  const PassResult& ResultSoFar() const { return result; }
  long IfCount() const { return ifcount; }

 private:
  // Writes what takes the include line's place in the work file and reports
  // it. `offset` is just past the include's closing delimiter, or past the
  // character that ended the header name where none follows it; `quoted`:
  // the name stands in double quotes; `commented`: the line starts inside a
  // comment.
  Status ReplaceHeader(std::string& header, std::string_view line, long line_number, std::size_t offset,
                       bool quoted, bool commented);
  // Writes the wrapper text filled in for a table entry.
  Status WriteWrapperText(const Convert& entry);
  // Writes whatever tail the line has past the header name, at its old
  // column (comments, most often).
  Status GrabRemainingComments(std::string_view line, std::size_t offset);
  Status HandleIncludeLine(std::string_view line, long line_number, std::size_t word_start, bool commented);
  // An include line's parts, the comment state moved on past the line.
  struct IncludeParts {
    std::string header;
    std::size_t offset = 0;
    bool quoted = false;
  };
  IncludeParts ScanIncludeLine(std::string_view line, std::size_t word_start, bool commented);
  const Convert* FindConversion(const std::string& header) const;
  bool NamesFileInOwnFolder(const std::string& name) const;
  const VisitedFolder* VisitedFolderWithFile(const std::string& name) const;

  // The pass's failures, each naming what it concerns.
  Failure CannotOpenWorkFile() const;
  Failure CannotReadInput() const;
  Failure OutOfDiskSpace() const;

  // Reading lines (infile.cc). PassLine handles a line and enters it in
  // the history ring, or takes it as a line below an earlier wrap (below).
  Status PassLine(std::string_view line, long line_number, KeptLines* kept);
  Result<long> PassLines(KeptLines& kept);
  void AddToHistory(std::string_view line, KeptLines* kept);

  // An earlier run's wrap for another DOS header than the table now gives
  // (rewrap.cc): replaced by the wrap for the table's, once the pass has
  // read on and found its lines below the include; else the include is
  // left as it is and the lines read on are handled as any others.
  struct EarlierWrap {
    std::string line;  // the include line, as read
    long line_number = 0;
    std::size_t offset = 0;
    const Convert* entry = nullptr;
    // The DOS header its lines above name, as spelled there; none where
    // they show none (the lines below tell it).
    std::optional<std::string> dosname;
    // Its lines above the include, as the output took them: text and bytes
    // in the work file.
    std::size_t above_text = 0;
    std::size_t above_bytes = 0;
    LinesBelowWrap below;
  };
  // At the include: nothing is written for it until its lines below are known.
  Status StartRewrap(const Convert& entry, const std::optional<std::string>& dosname, std::string_view line,
                     long line_number, std::size_t offset);
  Status ReadBelowWrap(std::string_view line, long line_number, KeptLines* kept);
  // With every line below taken: replaced where it is for another DOS
  // header than the table's.
  Status EndOfWrap(KeptLines* kept);
  Status ReplaceEarlierWrap(EarlierWrap wrap, const std::string& dosname, KeptLines* kept);
  // `line`: the line read that is not the wrap's, if any.
  Status LeaveEarlierWrap(std::optional<std::string_view> line, long line_number, KeptLines* kept);
  // The include inside such a wrap left as it is, with a warning.
  Status LeaveWrapForAnother(std::string_view line, long line_number, const std::string& dosname,
                             const Convert& entry);
  // The include inside a wrap for the table's DOS header, or one the wrap
  // test cannot tell, left as it is with a warning.
  Status LeaveWrapped(std::string_view line, long line_number);
  // At the end of the lines handed: a wrap still being read is left.
  Status EndOfLines(KeptLines* kept);
  // A line passed over: its conditionals counted and its comments followed,
  // nothing written.
  void FollowLine(std::string_view line);
  Status TakeBackOutput(std::size_t text, std::size_t bytes);
  // The most bytes of the work file that can be taken back: the lines of a
  // wrap above its include, each at most a piece and its carriage return.
  std::size_t TakenBackAtMost() const {
    if (options_.NoWrapCheck || wrapper_.UnixNameLine <= 0) return 0;
    return static_cast<std::size_t>(wrapper_.UnixNameLine) * (host::TextStream::kLinePiece + 1);
  }
  // Whether the include line is the wrapper's $UNIXNAME line as the earlier
  // wrap wrote it: its tail, if any, is then the wrapper's own.
  bool IsWrapperLine(const EarlierWrap& wrap, const std::string& dosname) const;

  // Where the output goes (output.cc). Writes the line to the work file
  // exactly, or holds it back while there is none yet; fails when the
  // write does. `clock`: where the run's date and time stand in the line,
  // for the work file compared with it.
  Status WriteOutputLine(std::string_view line) { return WriteOutputPiece(line, {}); }
  Status WriteOutputPiece(std::string_view line, std::span<const TextSpan> clock);
  // A line as the stream read it, kept in its buffer where it may be.
  Status WriteLineAsRead(std::string_view line, KeptLines* kept);
  bool HoldingBack() const;
  // Moves the output on by what the pass met (OutputState), `lines_before`
  // pieces of the input read before it; `complete`: the whole file.
  Status Meet(OutputEvent event, long lines_before, bool complete = false);
  InstallDecision AskRule(bool complete) const;
  bool OpenWorkFile(bool replace_existing);
  Status CheckWorkFile(bool complete);
  Status WriteHeldBack(long lines_before);
  Status WriteLinesAgain(long count);
  Status PassLinesAgain(long count);

  host::FileSystem& files_;
  const Warnings& report_;
  const Options& options_;
  const ConversionTable& table_;
  const WrapperText& wrapper_;
  InstallRule rule_;
  const std::vector<VisitedFolder>* folders_;
  HistoryRing& ring;

  // The file's state: its path, its folder, and as the report shows it and
  // its work file (FileNames; none for a file read for its wrap test).
  std::string inputfile;
  std::string folder_;
  std::string shown_;
  std::string shownworkfile_;
  std::unique_ptr<host::TextStream> infile;
  std::unique_ptr<host::TextStream> outfile;
  PassResult result;
  long ifcount = 0;
  // How many of the newest pieces went to the output one after another as
  // they were read: lines that can be taken back from it.
  long asread_ = 0;
  std::optional<EarlierWrap> rewrap_;
  // DosNameShowsOnlyBelow for the wrapper, once asked.
  mutable std::optional<bool> dosname_below_;

  // Whether the next line starts inside a comment.
  CommentScanner comments_;
  // The ring as the file's pass found it, to pass its first lines again.
  HistoryRing ringatstart_;
  // Where the output goes, and what is held back before it has a place.
  OutputState state_ = OutputState::kHeldBack;
  HeldBackOutput held_;
  // Where the rules asked for it: the work file found, compared with the
  // output as it is made until the whole file has been read.
  FoundWorkFile found_;
  // The work file could not be made for its name, too long for its folder
  // (with -l: could not be), as the rules are told.
  bool worknametoolong_ = false;
  // A pass made again, or over another file for HoldsWrap, prints nothing
  // and, making no work file of its own, asks nothing of the folder.
  bool quiet_ = false;
  std::optional<host::blockwalk::Walk> walk_;
};

