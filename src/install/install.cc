#include "install/install.h"

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/report.h"
#include "common/sidefile.h"
#include "host/path.h"
#include "host/signals.h"

namespace {

std::string BackupPath(const std::string& path, const Options& options) {
  return SideFilePath(path, SideFile::kBackup, options);
}
std::string WorkFilePath(const std::string& path, const Options& options) {
  return SideFilePath(path, SideFile::kWorkFile, options);
}

// A path as the messages show it: upper-cased, but with the extension the
// program gave it (FOO.bak, FOO.cnv).
std::string ShownPath(const std::string& path) {
  host::PathParts parts = host::fnsplit(ShownName(path));
  parts.ext = ShownAsSpelled(host::fnsplit(path).ext);
  return host::fnmerge(parts);
}

bool IsWorkOrBackupName(const host::PathParts& parts) {
  std::string ext = UpperCase(parts.ext);
  return ext == ".CNV" || ext == ".BAK";
}

// The ordinary files of a directory by their name before the extension as
// the file system tells names apart (host::NameKey), in search order, .cnv
// and .bak names aside: those are never converted. Listed once per run: the
// run itself adds and removes no other names.
const BackupLedger::FilesByStem& FilesOfDirectory(host::FileSystem& files, BackupLedger& ledger,
                                                   const std::string& directory) {
  auto listed = ledger.filesbystem.find(directory);
  if (listed != ledger.filesbystem.end()) return listed->second;
  BackupLedger::FilesByStem& stems = ledger.filesbystem[directory];
  for (const std::string& name : files.ListFiles(directory)) {
    host::PathParts parts = host::fnsplit(name);
    if (IsWorkOrBackupName(parts)) continue;
    stems[files.NameKey(directory + parts.name)].push_back(name);
  }
  return stems;
}

// The other ordinary files beside the input whose backup path is the
// input's, in search order: without -b those of the same name before the
// extension (FOO.H for FOO.C); with -b every file has a backup of its own.
std::vector<std::string> FilesSharingTheBackup(host::FileSystem& files, BackupLedger& ledger, const Options& options,
                                               const std::string& infile) {
  if (options.WholeName) return {};
  host::PathParts input = host::fnsplit(infile);
  std::string directory = input.drive + input.dir;
  const BackupLedger::FilesByStem& stems = FilesOfDirectory(files, ledger, directory);
  auto names = stems.find(files.NameKey(directory + input.name));
  if (names == stems.end()) return {};
  std::vector<std::string> sharing;
  for (const std::string& name : names->second) {
    if (files.NameKey(directory + name) != files.NameKey(directory + input.name + input.ext)) {
      sharing.push_back(directory + name);
    }
  }
  return sharing;
}

// The file's summary line: its changes, or suggested changes with -l.
void PrintSummary(const Warnings& warnings, long changesmade, const Options& options) {
  bool list_only = options.ListOnly;
  if (changesmade > 0) {
    warnings.console().Print(list_only ? "%ld suggested change(s).\n" : "%ld change(s) made.\n", changesmade);
  } else {
    warnings.console().Print(list_only ? "No suggested changes.\n" : "No changes made.\n");
  }
}

std::string LeftUnchanged(const std::string& infile, const std::string& why) {
  return "File " + ShownName(infile) + " left unchanged: " + why + "\n";
}

bool IsBackupThere(host::FileSystem& files, const std::string& backup) {
  host::EntryKind kind = files.ExactEntryKind(backup);
  // A directory there is no backup; the rename of the installation reports it.
  return kind != host::EntryKind::kNone && kind != host::EntryKind::kDirectory;
}

// The file a backup this run made was made from, as the report shows it,
// where the entry at a backup path is such a backup: known by its name
// (`by_name`, the ledger's entry for that path, where it has one), or by what
// it is (`found`, the entry's state).
std::optional<std::string> MadeThisRunFrom(const BackupLedger& ledger, const std::string* by_name,
                                           const std::optional<host::FileState>& found) {
  if (by_name != nullptr) return *by_name;
  // Some network file systems give every file the ID 0: no identity at all.
  if (!found || found->identity.file == 0) return std::nullopt;
  auto same = ledger.backupidentities.find({found->identity.volume, found->identity.file});
  if (same == ledger.backupidentities.end()) return std::nullopt;
  return same->second;
}

// The ledger's entry for a backup this run made at `backup`, by its name.
const std::string* MadeThisRunAt(host::FileSystem& files, const BackupLedger& ledger, const std::string& backup) {
  auto made = ledger.backupsmade.find(files.PathKey(backup));
  return made == ledger.backupsmade.end() ? nullptr : &made->second;
}

std::optional<std::string> MadeThisRunFrom(host::FileSystem& files, const BackupLedger& ledger,
                                           const std::string& backup, const std::optional<host::FileState>& found) {
  return MadeThisRunFrom(ledger, MadeThisRunAt(files, ledger, backup), found);
}

// A backup that an earlier run (or anyone before this one) left at `backup`,
// whose state is `found` (nothing: no entry there).
bool IsBackupFromBefore(host::FileSystem& files, const BackupLedger& ledger, const std::string& backup,
                        const std::optional<host::FileState>& found) {
  return found && IsBackupThere(files, backup) && !MadeThisRunFrom(files, ledger, backup, found);
}

bool IsBackupFromBefore(host::FileSystem& files, const BackupLedger& ledger, const std::string& backup) {
  return IsBackupFromBefore(files, ledger, backup, files.ExactFileState(backup));
}

// The backup path of the other naming: NAME.ext.bak for NAME.bak, and the
// other way round. The same path for a name without an extension.
std::string OtherBackupPath(const std::string& path, const Options& options) {
  Options other = options;
  other.WholeName = !options.WholeName;
  return BackupPath(path, other);
}

// Whether `ext` is `upper` (an extension in capitals, such as ".BAK") in any
// letter case. No other letter upper-cases to one of these, on either host.
bool IsExtension(std::string_view ext, std::string_view upper) {
  if (ext.size() != upper.size()) return false;
  for (std::size_t i = 0; i < ext.size(); ++i) {
    char c = ext[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

// An input named like its own work file or backup would be emptied or
// removed by its own conversion.
bool WouldReplaceItself(const Warnings& warnings, const std::string& path) {
  std::string_view ext = host::ExtensionOf(path);
  if (IsExtension(ext, ".CNV")) {
    warnings.Pwarn("File %s left unchanged: it would be its own work file.\n", ShownName(path).c_str());
    return true;
  }
  if (IsExtension(ext, ".BAK")) {
    warnings.Pwarn("File %s left unchanged: it would be its own backup.\n", ShownName(path).c_str());
    return true;
  }
  return false;
}

// A link is not converted: its installation would replace the link by a
// file and make the backup a link, to the backup itself where it leads
// there. What it leads to is converted where it is a file of the run.
bool IsSymbolicLink(host::FileSystem& files, const Warnings& warnings, const std::string& path,
                    std::optional<host::EntryKind> kind) {
  if ((kind ? *kind : files.ExactEntryKind(path)) != host::EntryKind::kSymbolicLink) return false;
  warnings.Pwarn("File %s left unchanged: it is a symbolic link.\n", ShownName(path).c_str());
  return true;
}

// Opening the work file would empty it: it must not be another file this
// run was asked to convert (FOO.C with FOO.cnv in the list).
bool WorkFileIsListed(host::FileSystem& files, const Warnings& warnings, const std::string& path,
                      const std::unordered_set<std::string>& listed, const Options& options) {
  if (listed.count(files.PathKey(WorkFilePath(path, options))) == 0) return false;
  warnings.Pwarn("File %s left unchanged: its work file %s is also a file of this run.\n", ShownName(path).c_str(),
               WorkFilePath(ShownName(path), options).c_str());
  return true;
}

InstallDecision LeftAsItIs(std::string warning) {
  return InstallDecision{Installation::kLeftUnchanged, std::move(warning)};
}

// A run killed between the two renames of FOO.C leaves FOO.C's original at
// FOO.bak, its converted text at FOO.cnv and FOO.C itself gone: another file
// of that name, such as FOO.H, must leave both alone, the only copies.
// Whose they are cannot be told, so a work file found beside a backup that
// this run did not make keeps the file unchanged -- unless it holds a
// beginning of what this run writes for this very file, the date and time
// aside (what a run killed while it wrote the work file leaves): that one
// the pass, asked to compare it, replaces as any former work file. Nothing
// where no such work file stands in the way.
// `from_before`: whether the backup is one from before this run.
std::optional<InstallDecision> UnfinishedConversion(host::FileSystem& files, const Options& options,
                                                    const std::string& infile, bool from_before,
                                                    const PassFacts& facts) {
  if (!from_before) return std::nullopt;
  std::string workfile = WorkFilePath(infile, options);
  host::EntryKind work = files.ExactEntryKind(workfile);
  if (work != host::EntryKind::kRegular && work != host::EntryKind::kSymbolicLink) return std::nullopt;
  if (work == host::EntryKind::kRegular) {
    if (!facts.workfile && !facts.complete) {
      InstallDecision wait{Installation::kUndecided, {}};
      wait.checkworkfile = true;
      return wait;
    }
    // Still the file compared, as it was compared.
    if (facts.workfile && facts.workfile->beginning && facts.workfile->state &&
        files.ExactFileState(workfile) == facts.workfile->state) {
      return std::nullopt;
    }
  }
  return LeftAsItIs(LeftUnchanged(infile, "its work file " + WorkFilePath(ShownName(infile), options) + " and backup " +
                                              BackupPath(ShownName(infile), options) +
                                              " may be left from a conversion that did not finish."));
}

std::string MadeThisRunWarning(const std::string& infile, const std::string& backup, const std::string& from) {
  return LeftUnchanged(infile, "its backup " + ShownPath(backup) + " was made earlier in this run, from " + from + ".");
}

// Whether the input's bytes, read through the file the pass has open (or,
// without one, at its listed name), are exactly those of the backup: then
// replacing the backup loses nothing.
bool BackupHoldsTheInput(host::FileSystem& files, const std::string& infile, const host::TextStream* input,
                         const std::string& backup) {
  return files.SameBytes(infile, input, backup);
}

std::string OtherTextWarning(const std::string& infile, const std::string& backup) {
  return LeftUnchanged(infile, "its backup " + ShownPath(backup) + " holds other text from before this run.");
}

// The failure that ends the run where the input cannot be installed; the
// work file goes, everything else is as it was before the file's
// installation began.
Failure CannotRename(host::FileSystem& files, const std::string& infile, const std::string& outfile,
                     const std::string& from, const std::string& to) {
  files.RemoveExact(outfile);
  return MakeFailure(infile, "Cannot rename %s to %s\n", from.c_str(), to.c_str());
}

// The work file of a file that is left as it was goes; a work file that
// stayed would stop later runs.
Status RemoveWorkFile(host::FileSystem& files, const std::string& outfile) {
  if (files.RemoveExact(outfile) != 0) return MakeFailure(outfile, "Cannot remove %s\n", ShownPath(outfile).c_str());
  return {};
}

// A file an editor saved while it was converted: its work file goes, and
// the file stays as it now is. False, not installed.
Result<bool> ChangedWhileConverted(host::FileSystem& files, const Warnings& warnings, const std::string& infile,
                                   const std::string& outfile) {
  warnings.Pwarn("%s", LeftUnchanged(infile, "it changed while it was converted.").c_str());
  Status removed = RemoveWorkFile(files, outfile);
  if (!removed) return removed.TakeFailure();
  return false;
}

// The work file takes the input's name in one step, no backup made; false
// where the input is no longer the file read.
Result<bool> InstallInPlace(host::FileSystem& files, const Warnings& warnings, const std::string& infile,
                            const std::string& outfile, const host::FileState& read) {
  switch (files.ReplaceInput(infile, outfile, read)) {
    case host::InstallOutcome::kInstalled:
      return true;
    case host::InstallOutcome::kChanged:
      return ChangedWhileConverted(files, warnings, infile, outfile);
    default:
      return CannotRename(files, infile, outfile, ShownPath(outfile), ShownName(infile));
  }
}

// Puts the work file in the input's place, the input kept at its backup
// path; false where a rule or a change keeps the input as it is. Where the
// installation cannot be done, the input, its backup and every other file
// stay as they were, the work file goes, and the failure that ends the run
// is returned. A backup found in the way is replaced only where it holds
// exactly the input's bytes: that was decided during the pass, and is asked
// again for a backup that appeared or changed since.
Result<bool> Install(host::FileSystem& files, const Warnings& warnings, BackupLedger& ledger,
                     const std::string& infile, const PassResult& pass, const std::string& backup,
                     const host::FileState& read) {
  const std::string& outfile = pass.outputfile;
  // Asked right before the entry at the backup path is swapped out: a
  // backup this run made is never replaced, whatever name reaches it. A
  // backup that is a second name of the input (an installation cut short)
  // is not asked about: it holds the input's text already, and the
  // installation only puts the work file in the input's place.
  auto may_replace_backup = [&](const std::optional<host::FileState>& found) {
    if (std::optional<std::string> from = MadeThisRunFrom(files, ledger, backup, found)) {
      warnings.Pwarn("%s", MadeThisRunWarning(infile, backup, *from).c_str());
      return false;
    }
    // A directory there is no backup: the installation reports it.
    if (!IsBackupThere(files, backup) || BackupHoldsTheInput(files, infile, nullptr, backup)) return true;
    warnings.Pwarn("%s", OtherTextWarning(infile, backup).c_str());
    return false;
  };
  // The backup's state, where the installation asked it once the backup
  // was in place.
  std::optional<host::FileState> made;
  switch (files.InstallWithBackup(infile, outfile, backup, read, may_replace_backup, &made)) {
    case host::InstallOutcome::kInstalled:
      break;
    case host::InstallOutcome::kBackupKept: {
      Status removed = RemoveWorkFile(files, outfile);
      if (!removed) return removed.TakeFailure();
      return false;
    }
    case host::InstallOutcome::kChanged:
      return ChangedWhileConverted(files, warnings, infile, outfile);
    case host::InstallOutcome::kNoBackup:
      return CannotRename(files, infile, outfile, ShownName(infile), ShownPath(backup));
    case host::InstallOutcome::kNotReplaced:
      return CannotRename(files, infile, outfile, ShownPath(outfile), ShownName(infile));
  }
  std::string shown = ShownName(infile);
  if (!made) made = files.ExactFileState(backup);
  if (made && made->identity.file != 0) ledger.backupidentities[{made->identity.volume, made->identity.file}] = shown;
  ledger.backupsmade[files.PathKey(backup)] = std::move(shown);
  return true;
}

// Where the installation of a file with changes would fail for want of a
// right that can be asked beforehand, the rename it would fail at, named as
// CannotRename names it; asked by a list-only run, which so stops where the
// real run would. Follows the steps of the installation: a second name of
// the input at the backup path (or, where none can be made, the input
// renamed to it), an older backup swapped out, the work file renamed over
// the input.
std::optional<std::string> InstallWouldFail(host::FileSystem& files, const std::string& infile,
                                            const PassResult& pass, const std::string& backup,
                                            const Options& options) {
  std::string cannot_replace = "Cannot rename " + ShownPath(WorkFilePath(infile, options)) + " to " + ShownName(infile);
  std::string cannot_back_up = "Cannot rename " + ShownName(infile) + " to " + ShownPath(backup);
  bool input_movable = files.MayRenameOrReplace(infile);
  // As for a file converted in place and a backup that is a second name of
  // the input: the work file only replaces the input.
  host::EntryKind kind = files.ExactEntryKind(backup);
  bool backup_kept = pass.decision.how == Installation::kInPlace;
  if (backup_kept || files.SameFileExact(infile, backup)) {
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

Installer::Installer(const Warnings& warnings, const Options& options, host::FileSystem& files, host::Context& context,
                     const ConversionTable& table, const WrapperText& wrapper,
                     const std::vector<VisitedFolder>* folders)
    : Installer(warnings, options, files, [&context, &options, &table, &wrapper, folders](const std::string& path) {
        return FilePass::HoldsWrap(context, path, options, table, wrapper, folders);
      }) {}

std::optional<FileOutcome> Installer::KeptBeforeThePass(const std::string& infile,
                                                        const std::unordered_set<std::string>& listed,
                                                        std::optional<host::EntryKind> kind) {
  if (WouldReplaceItself(warnings_, infile)) return FileOutcome::kOwnName;
  if (IsSymbolicLink(files_, warnings_, infile, kind)) return FileOutcome::kLeftUnchanged;
  if (WorkFileIsListed(files_, warnings_, infile, listed, options_)) return FileOutcome::kLeftUnchanged;
  return std::nullopt;
}

// One decision for a file whose backup path an earlier entry takes, on what
// the files hold: the file that made that backup may be another one of the
// same name, or this one, before or after an earlier run converted it.
InstallDecision Installer::Decide(const std::string& infile, const PassFacts& facts) {
  BackupLedger& ledger = ledger_;
  std::string backup = BackupPath(infile, options_);
  // A backup that is a second name of the input is what an installation cut
  // short between its link and its rename leaves: it is this file's own, and
  // a work file beside it only a copy of what this pass writes again.
  // The entry at the backup path, looked at once for every rule below;
  // not where nothing can be there: no backup of this run's and none in the
  // folder's listing under its lock (host::MayExist). One that came since
  // the listing is found by the installation, as one that comes after this.
  const std::string* made_here = MadeThisRunAt(files_, ledger, backup);
  std::optional<host::FileState> found =
      made_here != nullptr || files_.MayExist(backup) ? files_.ExactFileState(backup) : std::nullopt;
  if (found && files_.SameFileExact(infile, backup)) return InstallDecision{};
  std::optional<std::string> made_from = MadeThisRunFrom(ledger, made_here, found);
  bool taken = found && !made_from && IsBackupThere(files_, backup);
  if (std::optional<InstallDecision> unfinished = UnfinishedConversion(files_, options_, infile, taken, facts)) {
    return *unfinished;
  }
  // A backup of this run's making never gets replaced.
  if (made_from) return LeftAsItIs(MadeThisRunWarning(infile, backup, *made_from));
  // A backup under the other naming (a run with -b before one without, or
  // the other way round) is the original of a file that holds a wrap; one
  // this run made there is none, so the listing alone tells where none is.
  std::string other = OtherBackupPath(infile, options_);
  bool taken_other = !taken && files_.MayExist(other) && files_.PathKey(other) != files_.PathKey(backup) &&
                     IsBackupFromBefore(files_, ledger, other);
  if (!taken && !taken_other) return InstallDecision{};
  if (!facts.holdswrap && !facts.complete) return InstallDecision{Installation::kUndecided, {}};
  if (taken) {
    for (const std::string& sibling : FilesSharingTheBackup(files_, ledger, options_, infile)) {
      // One that cannot be read may hold a wrap: its backup is not risked.
      std::optional<bool> holds = holdswrap_ ? holdswrap_(sibling) : std::nullopt;
      if (!holds || *holds) {
        return LeftAsItIs(LeftUnchanged(infile, "its backup " + ShownPath(backup) +
                                                    " may hold the former content of " + ShownName(sibling) + "."));
      }
    }
  }
  if (facts.holdswrap) return InstallDecision{Installation::kInPlace, {}};
  if (taken_other) return InstallDecision{};
  if (BackupHoldsTheInput(files_, infile, facts.input, backup)) return InstallDecision{};
  return LeftAsItIs(OtherTextWarning(infile, backup));
}

InstallRule Installer::Rule() {
  return [this](const std::string& infile, const PassFacts& facts) { return Decide(infile, facts); };
}

Result<FileOutcome> Installer::RenameFiles(const std::string& infile, const PassResult& pass) {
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
      std::optional<std::string> failure =
          InstallWouldFail(files_, infile, pass, BackupPath(infile, options_), options_);
      if (failure) return MakeFailure(infile, "%s\n", failure->c_str());
    }
    PrintSummary(warnings_, pass.changesmade, options_);
    if (pass.changesmade > 0) {
      // As the real run would have made it, for the files after this one.
      if (!in_place) ledger.backupsmade[files_.PathKey(BackupPath(infile, options_))] = ShownName(infile);
      return FileOutcome::kConverted;
    }
    return FileOutcome::kNoChanges;
  }
  if (pass.changesmade > 0) {
    std::string backup = BackupPath(infile, options_);
    // An interruption waits until the file is installed or back as it was;
    // where the installation fails, until the run has reported the failure.
    installing_.emplace();
    Result<bool> installed = false;
    if (!pass.inputstate) {
      // No state to install it by: whether it changed cannot be told.
      installed = ChangedWhileConverted(files_, warnings_, infile, pass.outputfile);
    } else if (in_place) {
      // The backup found is the file's first original: it stays as it is.
      installed = InstallInPlace(files_, warnings_, infile, pass.outputfile, *pass.inputstate);
    } else {
      installed = Install(files_, warnings_, ledger, infile, pass, backup, *pass.inputstate);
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
