// The pass over one input file: copies it line by line into its work file,
// counting conditionals and handing include lines to ReplaceHeader.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/options.h"
#include "convtable/convtable.h"
#include "host/textstream.h"
#include "rewrite/comments.h"
#include "rewrite/history.h"
#include "wrapper/wrapperfile.h"

// Asked at a file's first replacement: the warning of a rule that keeps the
// file as it is, or nothing. `holdswrap`: an include before it stands below
// an earlier run's wrap. The installation's rules, handed in by the driver.
using LeftUnchangedRule = std::function<std::optional<std::string>(const std::string& infile, bool holdswrap)>;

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
  // The warning of the rule that keeps the file as it is, decided at its
  // first replacement; it then got no work file.
  std::optional<std::string> leftunchanged;
};

// One file's pass. It owns the file's streams, the text held back before the
// first replacement and the counts; it is handed the options, the support
// files and the history ring, which are the run's.
// Streams a fatal error leaves open are closed, and so flushed, as it goes.
class FilePass {
 public:
  // `folders`: the folders the run visits, in the order of its search, with
  // -r; none without it.
  FilePass(const Options& options, const ConversionTable& table, const WrapperText& wrapper, HistoryRing& ring,
           LeftUnchangedRule rule = {}, const std::vector<VisitedFolder>* folders = nullptr);

  // The whole pass over `filename`; the work file comes with its first
  // replacement, and none in list-only mode.
  PassResult ProcessInfile(const std::string& filename);
  void ProcessInfileLine(std::string_view line, long line_number);

  // Writes what takes the include line's place in the work file and reports
  // it. `offset` is just past the include's closing delimiter, or past the
  // character that ended the header name where none follows it; `quoted`:
  // the name stands in double quotes; `commented`: the line starts inside a
  // comment.
  void ReplaceHeader(std::string& header, std::string_view line, long line_number, std::size_t offset,
                     bool quoted = false, bool commented = false);
  // Writes the wrapper text filled in for a table entry.
  void WriteWrapperText(const Convert& entry);
  // Writes the text that followed the header name, at its old column. The
  // name is the original's: the text is whatever tail the line has.
  void GrabRemainingComments(std::string_view line, std::size_t offset);

  // Writes the line to the work file exactly, or holds it back while there is
  // none yet; ends the run when it fails.
  void WriteOutputLine(std::string_view line);
  // At the file's first replacement: asks the rule whether the file is kept
  // as it is, and if not makes the work file, with what the pass has written
  // before it (`lines_before` pieces of the input). In list-only mode it
  // makes none, but ends the run as the real run would where the file's
  // folder takes no work file.
  void OpenWorkFile(long lines_before);
  [[noreturn]] void CannotOpenWorkFile() const;

  // The file's state, read by the tests as the pass goes.
  std::string inputfile;
  std::unique_ptr<host::TextStream> infile;
  std::unique_ptr<host::TextStream> outfile;
  PassResult result;
  long ifcount = 0;
  HistoryRing& ring;

 private:
  class KeptLines;
  void HoldBack(std::string_view line);
  void WriteLinesAgain(long count);
  void HandleIncludeLine(std::string_view line, long line_number, std::size_t word_start, bool commented);
  void PassLine(std::string_view line, long line_number, KeptLines* kept);
  void WriteLineAsRead(std::string_view line, KeptLines* kept);
  bool NamesFileInOwnFolder(const std::string& name) const;
  const VisitedFolder* VisitedFolderWithFile(const std::string& name) const;

  const Convert* FindConversion(const std::string& header) const;

  const Options& options_;
  const ConversionTable& table_;
  const WrapperText& wrapper_;
  LeftUnchangedRule rule_;
  const std::vector<VisitedFolder>* folders_;
  // Whether the next line starts inside a comment.
  CommentScanner comments_;
  // Output held back before the first replacement, so that a file without
  // one makes no work file; let go past a size limit (then read again).
  std::string heldback_;
  bool heldbackdropped_ = false;
};

// 1 when c may stand in a header name: a letter, a digit, or one of the
// twenty other characters a DOS or UNIX path may hold. The name is the
// original's, though it tests one character, not a name.
int IsFileName(char c);
