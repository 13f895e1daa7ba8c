// Installing one file's result: the input kept as NAME.bak and the work file
// put in its place, or the work file discarded.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/options.h"
#include "rewrite/infile.h"

enum class FileOutcome {
  kConverted,      // installed; with -l: has suggested changes
  kNoChanges,      // nothing to replace
  kLeftUnchanged,  // a rule kept it as it was, with a warning
  kOwnName,        // named like a work file or backup: never converted
};

// What the installation has done in this run, and what it learned of the
// folders it asked about.
struct BackupLedger {
  // Backups made by this run (with -l: that the run would make), so that a
  // later file never replaces one; held as host::PathKey gives them.
  std::set<std::string> backupsmade;
  // For each directory whose files were asked whether they share a backup:
  // its ordinary files by name before the extension.
  using FilesByStem = std::unordered_map<std::string, std::vector<std::string>>;
  std::map<std::string, FilesByStem> filesbystem;
};

// Installs each file's result in turn, applying the rules that keep a file as
// it is. One for the whole run: it owns the run's ledger.
class Installer {
 public:
  explicit Installer(const Options& options) : options_(options) {}

  // The warning that keeps `infile` as it is, where a rule of the
  // installation forbids replacing it ("File ... left unchanged: ..."), or
  // nothing. Asked at the file's first replacement, before a work file is made,
  // in list-only mode as in a real run: the list then predicts the real run.
  std::optional<std::string> LeftUnchangedWarning(const std::string& infile, bool holdswrap);

  // Installs or discards the work file and prints the file's summary line, once
  // the outcome is certain; for a file with changes that a rule keeps as it is
  // (pass.leftunchanged), the rule's warning in its place. In list-only mode
  // there is no work file to handle, and the backup the real run would make is
  // noted as made. Ends the run where the result cannot be installed.
  FileOutcome RenameFiles(const std::string& infile, const PassResult& pass);

  // LeftUnchangedWarning, as each file's pass asks it.
  LeftUnchangedRule Rule();

 private:
  const Options& options_;
  BackupLedger ledger_;
};
