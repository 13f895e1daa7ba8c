// Converting each file of a run in turn: its header line, the rules that
// keep it as it is, its pass and its installation.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/failure.h"
#include "common/filenames.h"
#include "common/options.h"
#include "common/report.h"
#include "driver/currentfolder.h"
#include "driver/listing.h"
#include "driver/supportfiles.h"
#include "host/context.h"
#include "host/filesystem.h"
#include "install/install.h"
#include "install/restore.h"
#include "rewrite/history.h"

// What became of one file of the run, for its totals.
struct ConvertedFile {
  FileOutcome outcome = FileOutcome::kNoChanges;
  long changesmade = 0;  // the replacements of a file that was passed over
};

// What converting each file of the run needs, made once by the run: the
// options and support files, the files listed and the folders visited, the
// folder entered, the history ring, which comes from the file before and
// goes on to the next, and the installer with its ledger.
class Converter {
 public:
  // `context`: the host's, through which the folders are entered;
  // `filesystem`: where a file's pass and its installation open, ask and
  // change its files. `files`: the whole list, complete before the first file is
  // converted. `visited`: the folders of the run's search, where a quoted
  // include may name the project's own header. `progname`: the program path
  // the messages of the folders are signed with.
  Converter(host::Context& context, const Reporter& report, const Options& options, const std::string& progname,
            host::FileSystem& filesystem, const SupportFiles& support, const std::vector<ListedFile>& files,
            std::vector<VisitedFolder> visited);
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The file's header line, the rules that keep it as it is, its pass and
  // its installation; or the failure that stopped them, which the run loop
  // reports while the installer still holds what it guards.
  Result<ConvertedFile> ConvertFile(const ListedFile& entry);

 private:
  host::FileSystem& filesystem_;
  const Reporter& report_;
  const Options& options_;
  const SupportFiles& support_;
  const std::vector<VisitedFolder> visited_;
  // The file of the run that is the file `identity`, as the report shows
  // it; the identities, from the listing, gathered when a link first asks.
  std::optional<std::string> RunFileShown(const host::FileIdentity& identity);

  const std::vector<ListedFile>& files_;
  // The run's files by host::PathKey, and by identity for a link.
  RunFiles listed_;
  std::optional<std::map<std::pair<std::uint64_t, std::uint64_t>, const ListedFile*>> identities_;
  CurrentFolder folder_;
  HistoryRing ring_;
  Installer installer_;
  Restorer restorer_;
};
