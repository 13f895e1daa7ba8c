// The rules that decide, during a file's pass, how it is installed: with a
// backup, in place, or not at all.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/filenames.h"
#include "common/report.h"
#include "host/path.h"
#include "install/backups.h"
#include "install/install.h"

using namespace installing;

namespace {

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
                                               const FileNames& file) {
  if (options.WholeName) return {};
  const std::string& directory = file.folder;
  const BackupLedger::FilesByStem& stems = FilesOfDirectory(files, ledger, directory);
  auto names = stems.find(files.NameKey(directory + file.name));
  if (names == stems.end()) return {};
  std::string own = files.NameKey(directory + file.name + file.ext);
  std::vector<std::string> sharing;
  for (const std::string& name : names->second) {
    if (files.NameKey(directory + name) != own) sharing.push_back(directory + name);
  }
  return sharing;
}

// A backup that an earlier run (or anyone before this one) left at `backup`,
// whose host::PathKey is `key`.
bool IsBackupFromBefore(host::FileSystem& files, const BackupLedger& ledger, const std::string& backup,
                        const std::string& key) {
  std::optional<host::FileState> found = files.ExactFileState(backup);
  return found && IsBackupThere(files, backup) && !MadeThisRunFrom(ledger, key, found);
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
std::optional<InstallDecision> UnfinishedConversion(host::FileSystem& files, const FileNames& file, bool from_before,
                                                    const PassFacts& facts) {
  if (!from_before) return std::nullopt;
  const std::string& workfile = file.workfile;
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
  return LeftAsItIs(LeftUnchanged(file, "its work file " + file.shownworkfile + " and backup " + file.shownbackup +
                                            " may be left from a conversion that did not finish."));
}

}  // namespace

// One decision for a file whose backup path an earlier entry takes, on what
// the files hold: the file that made that backup may be another one of the
// same name, or this one, before or after an earlier run converted it.
InstallDecision Installer::Decide(const FileNames& file, const PassFacts& facts) {
  // The work file and the backup under the run's naming end alike and are
  // as long: neither can be made, and the run goes on with the next file.
  if (facts.worknametoolong) {
    return LeftAsItIs(LeftUnchanged(file, "its work file and backup names would be too long for its folder."));
  }
  BackupLedger& ledger = ledger_;
  const std::string& backup = file.backup;
  // A backup that is a second name of the input is what an installation cut
  // short between its link and its rename leaves: it is this file's own, and
  // a work file beside it only a copy of what this pass writes again.
  // The entry at the backup path, looked at once for every rule below;
  // not where nothing can be there: no backup of this run's and none in the
  // folder's listing under its lock (host::MayExist). One that came since
  // the listing is found by the installation, as one that comes after this.
  std::optional<std::string> made_here = MadeThisRunAt(ledger, file.backupkey);
  std::optional<host::FileState> found =
      made_here || files_.MayExist(backup) ? files_.ExactFileState(backup) : std::nullopt;
  if (found && files_.SameFileExact(file.path, backup)) return InstallDecision{};
  std::optional<std::string> made_from = MadeThisRunFrom(ledger, made_here, found);
  bool taken = found && !made_from && IsBackupThere(files_, backup);
  if (std::optional<InstallDecision> unfinished = UnfinishedConversion(files_, file, taken, facts)) {
    return *unfinished;
  }
  // A backup of this run's making never gets replaced. It holds the input
  // of the file it was made from, not this file's: one that holds a wrap is
  // converted in place beside it.
  if (made_from) {
    if (facts.holdswrap) return InstallDecision{Installation::kInPlace, {}};
    if (!facts.complete) return InstallDecision{Installation::kUndecided, {}};
    return LeftAsItIs(MadeThisRunWarning(file, *made_from));
  }
  // A backup under the other naming (a run with -b before one without, or
  // the other way round) is the original of a file that holds a wrap; one
  // this run made there is none, so the listing alone tells where none is.
  const std::string& other = file.otherbackup;
  bool taken_other = false;
  if (!taken && files_.MayExist(other)) {
    std::string key = files_.PathKey(other);
    taken_other = key != file.backupkey && IsBackupFromBefore(files_, ledger, other, key);
  }
  if (!taken && !taken_other) return InstallDecision{};
  if (!facts.holdswrap && !facts.complete) return InstallDecision{Installation::kUndecided, {}};
  if (taken) {
    if (std::optional<std::string> claimed = SiblingsClaim(file, facts)) {
      return LeftAsItIs(LeftUnchanged(file, "its backup " + file.shownbackup + " may hold the former content of " +
                                                ShownName(*claimed) + "."));
    }
  }
  if (facts.holdswrap) return InstallDecision{Installation::kInPlace, {}};
  if (taken_other) return InstallDecision{};
  if (BackupHoldsTheInput(files_, file, facts.input)) return InstallDecision{};
  return LeftAsItIs(OtherTextWarning(file));
}

// The first other file sharing the backup, in search order, whose former
// content the backup may hold: one that holds a wrap, or one that cannot be
// read, which may hold one. None where the file itself holds a wrap and the
// backup proves to be such a file's original: then it holds that file's
// former content, not this one's.
std::optional<std::string> Installer::SiblingsClaim(const FileNames& file, const PassFacts& facts) {
  std::optional<std::string> claimed;
  for (const std::string& sibling : FilesSharingTheBackup(files_, ledger_, options_, file)) {
    std::optional<bool> holds = holdswrap_ ? holdswrap_(sibling) : std::nullopt;
    if (holds && !*holds) continue;
    if (!facts.holdswrap) return sibling;
    if (holds && provesoriginal_ && provesoriginal_(file.backup, sibling) == true) {
      return std::nullopt;
    }
    if (!claimed) claimed = sibling;
  }
  return claimed;
}

InstallRule Installer::Rule(const FileNames& file) {
  return [this, &file](const std::string& /*infile*/, const PassFacts& facts) { return Decide(file, facts); };
}
