// Undoing a conversion (-u): each file that holds a wrap of this program put
// back as it was before the program first changed it, by one rename of the
// backup that proves to be its original over it.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>

#include "common/failure.h"
#include "common/filenames.h"
#include "common/options.h"
#include "common/report.h"
#include "convtable/convtable.h"
#include "host/filesystem.h"
#include "install/install.h"
#include "wrapper/wrapperfile.h"

// What became of a file undone: its outcome (kConverted: restored, or with
// -l to be restored; kNoChanges: it holds no wrap) and the wraps undone.
struct Restored {
  FileOutcome outcome = FileOutcome::kNoChanges;
  long wraps = 0;
};

// One for the run: it knows the backups it restored from.
class Restorer {
 public:
  // Every read, question and rename goes through `files`.
  Restorer(const Warnings& warnings, const Options& options, host::FileSystem& files, const ConversionTable& table,
           const WrapperText& wrapper)
      : warnings_(warnings), options_(options), files_(files), table_(table), wrapper_(wrapper) {}

  // Restores `file` from its backup under either naming that proves to be
  // its original, prints what was done (with -l, what would be), or warns
  // why the file is left as it is. A rename that fails ends the run.
  Result<Restored> Restore(const FileNames& file);

 private:
  struct Candidate {
    std::string path;
    std::string shown;
    std::string key;
  };
  struct Proven;
  std::optional<Proven> Prove(const FileNames& file, const Candidate& backup, std::string& why);
  Result<Restored> RestoreFrom(const FileNames& file, const Candidate& backup, const Proven& proven);
  bool HoldsWrap(const FileNames& file);

  const Warnings& warnings_;
  const Options& options_;
  host::FileSystem& files_;
  const ConversionTable& table_;
  const WrapperText& wrapper_;
  // The backups this run restored from (with -l: would have), by
  // host::PathKey: no second file is restored from one.
  std::unordered_set<std::string> used_;
};
