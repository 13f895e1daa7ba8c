#include "install/install.h"

#include <optional>
#include <string>
#include <utility>

#include "common/filenames.h"
#include "common/report.h"
#include "host/signals.h"
#include "install/backups.h"
#include "rewrite/wrapproof.h"

using namespace installing;

namespace {

// The file's summary line: its changes, or suggested changes with -l.
void PrintSummary(const Warnings& warnings, long changesmade, const Options& options) {
  bool list_only = options.ListOnly;
  if (changesmade > 0) {
    warnings.console().Print(list_only ? "%ld suggested change(s).\n" : "%ld change(s) made.\n", changesmade);
  } else {
    warnings.console().Print(list_only ? "No suggested changes.\n" : "No changes made.\n");
  }
}

// The failure that ends the run where the input cannot be installed; the
// work file goes, everything else is as it was before the file's
// installation began.
Failure CannotRename(host::FileSystem& files, const FileNames& file, const std::string& from, const std::string& to) {
  files.RemoveExact(file.workfile);
  return MakeFailure(file.path, "Cannot rename %s to %s\n", from.c_str(), to.c_str());
}

// The work file of a file that is left as it was goes; a work file that
// stayed would stop later runs.
Status RemoveWorkFile(host::FileSystem& files, const FileNames& file) {
  if (files.RemoveExact(file.workfile) != 0) {
    return MakeFailure(file.workfile, "Cannot remove %s\n", file.shownworkfile.c_str());
  }
  return {};
}

// A file an editor saved while it was converted: its work file goes, and
// the file stays as it now is. False, not installed.
Result<bool> ChangedWhileConverted(host::FileSystem& files, const Warnings& warnings, const FileNames& file) {
  warnings.Pwarn("%s", LeftUnchanged(file, "it changed while it was converted.").c_str());
  Status removed = RemoveWorkFile(files, file);
  if (!removed) return removed.TakeFailure();
  return false;
}

// The work file takes the input's name in one step, no backup made; false
// where the input is no longer the file read.
Result<bool> InstallInPlace(host::FileSystem& files, const Warnings& warnings, const FileNames& file,
                            const host::FileState& read) {
  switch (files.ReplaceInput(file.path, file.workfile, read)) {
    case host::InstallOutcome::kInstalled:
      return true;
    case host::InstallOutcome::kChanged:
      return ChangedWhileConverted(files, warnings, file);
    default:
      return CannotRename(files, file, file.shownworkfile, file.shown);
  }
}

// Puts the work file in the input's place, the input kept at its backup
// path; false where a rule or a change keeps the input as it is. Where the
// installation cannot be done, the input, its backup and every other file
// stay as they were, the work file goes, and the failure that ends the run
// is returned. A backup found in the way is replaced only where it holds
// exactly the input's bytes: that was decided during the pass, and is asked
// again for a backup that appeared or changed since.
Result<bool> Install(host::FileSystem& files, const Warnings& warnings, BackupLedger& ledger, const FileNames& file,
                     const host::FileState& read) {
  const std::string& backup = file.backup;
  // Asked right before the entry at the backup path is swapped out: a
  // backup this run made is never replaced, whatever name reaches it. A
  // backup that is a second name of the input (an installation cut short)
  // is not asked about: it holds the input's text already, and the
  // installation only puts the work file in the input's place.
  auto may_replace_backup = [&](const std::optional<host::FileState>& found) {
    if (std::optional<std::string> from = MadeThisRunFrom(ledger, file.backupkey, found)) {
      warnings.Pwarn("%s", MadeThisRunWarning(file, *from).c_str());
      return false;
    }
    // A directory there is no backup: the installation reports it.
    if (!IsBackupThere(files, backup) || BackupHoldsTheInput(files, file, nullptr)) return true;
    warnings.Pwarn("%s", OtherTextWarning(file).c_str());
    return false;
  };
  // The backup's state, where the installation asked it once the backup
  // was in place.
  std::optional<host::FileState> made;
  switch (files.InstallWithBackup(file.path, file.workfile, backup, read, may_replace_backup, &made)) {
    case host::InstallOutcome::kInstalled:
      break;
    case host::InstallOutcome::kBackupKept: {
      Status removed = RemoveWorkFile(files, file);
      if (!removed) return removed.TakeFailure();
      return false;
    }
    case host::InstallOutcome::kChanged:
      return ChangedWhileConverted(files, warnings, file);
    case host::InstallOutcome::kNoBackup:
      return CannotRename(files, file, file.shown, file.shownbackup);
    case host::InstallOutcome::kNotReplaced:
      return CannotRename(files, file, file.shownworkfile, file.shown);
  }
  if (!made) made = files.ExactFileState(backup);
  std::optional<BackupsMade::Identity> identity;
  if (made && made->identity.file != 0) identity = BackupsMade::Identity{made->identity.volume, made->identity.file};
  ledger.backupsmade.Note(file.backupkey, file.shown, identity);
  return true;
}

// Where the installation of a file with changes would fail for want of a
// right that can be asked beforehand, the rename it would fail at, named as
// CannotRename names it; asked by a list-only run, which so stops where the
// real run would. Follows the steps of the installation: a second name of
// the input at the backup path (or, where none can be made, the input
// renamed to it), an older backup swapped out, the work file renamed over
// the input.
std::optional<std::string> InstallWouldFail(host::FileSystem& files, const FileNames& file, const PassResult& pass) {
  const std::string& infile = file.path;
  const std::string& backup = file.backup;
  std::string cannot_replace = "Cannot rename " + file.shownworkfile + " to " + file.shown;
  std::string cannot_back_up = "Cannot rename " + file.shown + " to " + file.shownbackup;
  bool input_movable = files.MayRenameOrReplace(infile);
  // Nothing is at a backup name that the folder's listing did not hold
  // (host::MayExist): not asked again.
  host::EntryKind kind = files.MayExist(backup) ? files.ExactEntryKind(backup) : host::EntryKind::kNone;
  // As for a file converted in place and a backup that is a second name of
  // the input: the work file only replaces the input.
  bool backup_kept = pass.decision.how == Installation::kInPlace;
  if (backup_kept || (kind != host::EntryKind::kNone && files.SameFileExact(infile, backup))) {
    return input_movable ? std::nullopt : std::optional<std::string>(cannot_replace);
  }
  if (kind != host::EntryKind::kNone && kind != host::EntryKind::kRegular && kind != host::EntryKind::kSymbolicLink) {
    return cannot_back_up;  // only a file or a link is a backup to replace
  }
  if (kind != host::EntryKind::kNone && !files.MayRenameOrReplace(backup)) return cannot_back_up;
  if (input_movable) return std::nullopt;
  return files.MayLink(infile) ? cannot_replace : cannot_back_up;
}

}  // namespace

Installer::Installer(const Warnings& warnings, const Options& options, host::FileSystem& files,
                     const ConversionTable& table, const WrapperText& wrapper,
                     const std::vector<VisitedFolder>* folders)
    : Installer(
          warnings, options, files,
          [&files, &options, &table, &wrapper, folders](const std::string& path) {
            return FilePass::HoldsWrap(files, path, options, table, wrapper, folders);
          },
          [&files, &options, &table, &wrapper](const std::string& original, const std::string& converted) {
            return ProvesOriginalOf(files, original, converted, table, wrapper, options);
          }) {}

Result<FileOutcome> Installer::RenameFiles(const FileNames& file, const PassResult& pass) {
  // The guard of the file before, whose failure has been reported.
  installing_.reset();
  BackupLedger& ledger = ledger_;
  const InstallDecision& decision = pass.decision;
  if (pass.changesmade > 0 && decision.how == Installation::kLeftUnchanged) {
    // No work file was made for it.
    warnings_.Pwarn("%s", decision.warning.c_str());
    return FileOutcome::kLeftUnchanged;
  }
  bool in_place = decision.how == Installation::kInPlace;
  if (options_.ListOnly) {
    // List-only mode made no work file; the real run would stop here where
    // its installation cannot be done.
    if (pass.changesmade > 0) {
      std::optional<std::string> failure = InstallWouldFail(files_, file, pass);
      if (failure) return MakeFailure(file.path, "%s\n", failure->c_str());
    }
    PrintSummary(warnings_, pass.changesmade, options_);
    if (pass.changesmade > 0) {
      // As the real run would have made it, for the files after this one.
      if (!in_place) ledger.backupsmade.Note(file.backupkey, file.shown, std::nullopt);
      return FileOutcome::kConverted;
    }
    return FileOutcome::kNoChanges;
  }
  if (pass.changesmade > 0) {
    // An interruption waits until the file is installed or back as it was;
    // where the installation fails, until the run has reported the failure.
    installing_.emplace();
    Result<bool> installed = false;
    if (!pass.inputstate) {
      // No state to install it by: whether it changed cannot be told.
      installed = ChangedWhileConverted(files_, warnings_, file);
    } else if (in_place) {
      // The backup found is the file's first original: it stays as it is.
      installed = InstallInPlace(files_, warnings_, file, *pass.inputstate);
    } else {
      installed = Install(files_, warnings_, ledger, file, *pass.inputstate);
    }
    if (!installed) return installed.TakeFailure();
    installing_.reset();
    if (!*installed) return FileOutcome::kLeftUnchanged;
    PrintSummary(warnings_, pass.changesmade, options_);
    return FileOutcome::kConverted;
  }
  // A file without a replacement made no work file: one there is not ours.
  PrintSummary(warnings_, 0, options_);
  return FileOutcome::kNoChanges;
}
