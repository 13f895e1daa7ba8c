// Installing one file's result: the input kept as NAME.bak and the work file
// put in its place, or the work file discarded.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/failure.h"
#include "common/filenames.h"
#include "common/options.h"
#include "common/report.h"
#include "convtable/convtable.h"
#include "host/context.h"
#include "host/filesystem.h"
#include "host/signals.h"
#include "install/keyed.h"
#include "rewrite/infile.h"
#include "wrapper/wrapperfile.h"

enum class FileOutcome {
  kConverted,      // installed; with -l: has suggested changes
  kNoChanges,      // nothing to replace
  kLeftUnchanged,  // a rule kept it as it was, with a warning
  kOwnName,        // named like a work file or backup: never converted
  kLinkToRunFile,  // a symbolic link to a file of this run, which has its own turn
};

// The run's files as the rules before the pass ask after them: by
// host::PathKey, and, for a symbolic link met, the file of the run it leads
// to as the report shows it, known by its identity (nothing where it leads
// to no file of the run).
struct RunFiles {
  KeySet keys;
  std::function<std::optional<std::string>(const host::FileIdentity& identity)> shown_by_identity;
};

// What the installation has done in this run, and what it learned of the
// folders it asked about.
struct BackupLedger {
  // Backups made by this run (with -l: that the run would make), so that a
  // later file never replaces one, each with the file it was made from as
  // the report shows it; held as host::PathKey gives them. Asked for every
  // file with changes, in no order. The same backups also by what they are
  // (host::FileState::SameFile), so that one is known whatever name reaches
  // it: on a file system that folds letter case beyond what the names tell
  // (é.bak is É.bak), or that the folding test misjudged. A backup only
  // predicted under -l has no identity.
  BackupsMade backupsmade;
  // For each directory whose files were asked whether they share a backup:
  // its ordinary files by name before the extension, in search order.
  using FilesByStem = std::unordered_map<std::string, std::vector<std::string>>;
  std::map<std::string, FilesByStem> filesbystem;
};

// Whether the file at a path holds an earlier run's wrap, read on its own;
// nothing where it cannot be read.
using WrapTest = std::function<std::optional<bool>(const std::string& path)>;
// Whether the file at `original` proves to be the original of the file at
// `converted`, which holds a wrap: `converted` is `original` with some
// listed includes replaced by wraps (ProvesOriginalOf); nothing where either
// cannot be read.
using OriginalTest = std::function<std::optional<bool>(const std::string& original, const std::string& converted)>;

// Installs each file's result in turn, applying the rules that keep a file as
// it is. One for the whole run: it owns the run's ledger.
class Installer {
 public:
  // `warnings` takes the summary lines and warnings (a failure that ends the
  // run is returned); every question to the file system and every change
  // goes through `files`.
  Installer(const Warnings& warnings, const Options& options, host::FileSystem& files, WrapTest holdswrap,
            OriginalTest provesoriginal = {})
      : warnings_(warnings),
        options_(options),
        files_(files),
        holdswrap_(std::move(holdswrap)),
        provesoriginal_(std::move(provesoriginal)) {}
  // The wrap test of the run's own support files, whose files are read
  // through `files` too; `folders`, where given, the run's searched
  // folders, as for the pass.
  Installer(const Warnings& warnings, const Options& options, host::FileSystem& files,
            const ConversionTable& table, const WrapperText& wrapper,
            const std::vector<VisitedFolder>* folders = nullptr);

  // The rules that keep a file as it is before its pass begins, in this
  // order: a name like its own work file or backup, a symbolic link (to a
  // file of this run: no fault, reported as such), a work file that is also
  // a file of this run (`listed`). The outcome of a file one keeps, its
  // warning or report printed; nothing for any other. `kind`: what the
  // entry is, where the listing has just looked (the pass opens no link,
  // whatever came there since); else it is asked.
  // `target`: for a link, the file it led to when the listing looked; else
  // it is asked.
  std::optional<FileOutcome> KeptBeforeThePass(const FileNames& file, const RunFiles& listed,
                                               std::optional<host::EntryKind> kind = std::nullopt,
                                               std::optional<host::FileIdentity> target = std::nullopt);

  // How `file` is to be installed, or the warning that keeps it as it is
  // ("File ... left unchanged: ..."). Asked by the file's pass at its first
  // replacement, before a work file is made, in list-only mode as in a real
  // run, so that the list predicts the real run; kUndecided until the pass
  // knows whether the file holds an earlier run's wrap, where that decides.
  InstallDecision Decide(const FileNames& file, const PassFacts& facts);

  // Installs or discards the work file and prints the file's summary line, once
  // the outcome is certain; for a file with changes that a rule keeps as it is,
  // the rule's warning in its place. In list-only mode there is no work file
  // to handle, and the backup the real run would make is noted as made. Where
  // the result cannot be installed (or, with -l, could not be), the failure
  // that ends the run; an interruption then waits until the installer goes or
  // installs the next file, so that the run reports the failure first.
  Result<FileOutcome> RenameFiles(const FileNames& file, const PassResult& pass);

  // Decide for `file`, as its pass asks it; `file` must outlive the rule.
  InstallRule Rule(const FileNames& file);

 private:
  std::optional<std::string> SiblingsClaim(const FileNames& file, const PassFacts& facts);

  const Warnings& warnings_;
  const Options& options_;
  host::FileSystem& files_;
  WrapTest holdswrap_;
  OriginalTest provesoriginal_;
  BackupLedger ledger_;
  // Held while a file is installed, and after a failure to install one.
  std::optional<host::InterruptGuard> installing_;
};
