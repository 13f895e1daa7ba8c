#include "driver/install.h"

#include <optional>

#include "common/runstate.h"
#include "dos/console.h"
#include "dos/host.h"
#include "dos/path.h"
#include "driver/cmdline.h"
#include "driver/report.h"

namespace {

const char* const outext = ".bak";

// A path as the messages show it: upper-cased, but with the extension the
// program gave it (FOO.bak, FOO.cnv).
std::string ShownPath(const std::string& path) {
  dos::PathParts parts = dos::fnsplit(UpperCase(path));
  parts.ext = dos::fnsplit(path).ext;
  return dos::fnmerge(parts);
}

bool IsWorkOrBackupName(const dos::PathParts& parts) {
  std::string ext = UpperCase(parts.ext);
  return ext == ".CNV" || ext == ".BAK";
}

// The ordinary files of a directory by their name before the extension as
// the file system tells names apart (dos::NameKey), the first two of each in search order, .cnv and .bak names aside.
// Listed once per run: the run itself adds and removes no other names.
const RunState::FilesByStem& FilesOfDirectory(const std::string& directory) {
  auto listed = run.filesbystem.find(directory);
  if (listed != run.filesbystem.end()) return listed->second;
  RunState::FilesByStem& stems = run.filesbystem[directory];
  dos::ffblk block;
  for (int found = dos::findfirst(directory + "*", &block, 0); found == 0; found = dos::findnext(&block)) {
    dos::PathParts parts = dos::fnsplit(block.ff_name);
    if (IsWorkOrBackupName(parts)) continue;
    std::vector<std::string>& names = stems[dos::NameKey(parts.name)];
    if (names.size() < 2) names.push_back(block.ff_name);
  }
  return stems;
}

// The first other ordinary file beside the input, in search order, whose name
// before the extension is the input's as spelled: a file whose former content
// a backup found at the input's backup path may be.
std::optional<std::string> FileSharingTheBackup(const std::string& infile) {
  dos::PathParts input = dos::fnsplit(infile);
  std::string directory = input.drive + input.dir;
  const RunState::FilesByStem& stems = FilesOfDirectory(directory);
  auto names = stems.find(dos::NameKey(input.name));
  if (names == stems.end()) return std::nullopt;
  for (const std::string& name : names->second) {
    if (dos::NameKey(name) != dos::NameKey(input.name + input.ext)) return directory + name;
  }
  return std::nullopt;
}

// A backup of this run's making never gets replaced.
bool BackupMadeThisRun(const std::string& infile, const std::string& infpath) {
  if (run.backupsmade.count(dos::NameKey(infpath)) == 0) return false;
  Pwarn("File %s left unchanged: its backup %s was made earlier in this run.\n", UpperCase(infile).c_str(),
        ShownPath(infpath).c_str());
  return true;
}

// Nor one that an earlier run may have made for another file of the same
// name: FOO.C and FOO.H share FOO.bak. Warns, in place of the summary line,
// when the input must stay.
bool BackupMustSurvive(const std::string& infile, const std::string& infpath) {
  dos::EntryKind kind = dos::ExactEntryKind(infpath);
  // A directory there is no backup; the rename below reports it.
  if (kind == dos::EntryKind::kNone || kind == dos::EntryKind::kDirectory) return false;
  std::optional<std::string> sharing = FileSharingTheBackup(infile);
  if (!sharing) return false;
  Pwarn("File %s left unchanged: its backup %s may hold the former content of %s.\n", UpperCase(infile).c_str(),
        ShownPath(infpath).c_str(), UpperCase(*sharing).c_str());
  return true;
}

// The work file of a file that is left as it was goes; a work file that
// stayed would stop later runs.
void RemoveWorkFile(const std::string& outfile) {
  if (dos::RemoveExact(outfile) != 0) Perr("Cannot remove %s\n", ShownPath(outfile).c_str());
}

// Puts the work file in the input's place, the input kept at its backup
// path. Where that cannot be done, the input stays where and as it was, the
// work file goes, and the run ends. Only a file found in the backup's way is
// asked whether it may hold another file's original.
bool Install(const std::string& infile, const std::string& outfile, const std::string& infpath) {
  // The pass gave the work file the input's permissions where it made it.
  if (!run.permissionskept) dos::CopyPermissions(infile, outfile);
  switch (dos::InstallWithBackup(infile, outfile, infpath, [&] { return !BackupMustSurvive(infile, infpath); })) {
    case dos::InstallOutcome::kInstalled:
      break;
    case dos::InstallOutcome::kBackupKept:
      RemoveWorkFile(outfile);
      return false;
    case dos::InstallOutcome::kNoBackup:
      dos::RemoveExact(outfile);  // the rename's failure is the one to report
      Perr("Cannot rename %s to %s\n", UpperCase(infile).c_str(), ShownPath(infpath).c_str());
    case dos::InstallOutcome::kNotReplaced:
      dos::RemoveExact(outfile);
      Perr("Cannot rename %s to %s\n", ShownPath(outfile).c_str(), UpperCase(infile).c_str());
  }
  run.backupsmade.insert(dos::NameKey(infpath));
  return true;
}

}  // namespace

std::string BackupPath(const std::string& path) {
  dos::PathParts parts = dos::fnsplit(path);
  parts.ext = outext;
  return dos::fnmerge(parts);
}

void RenameFiles(const std::string& infile, const std::string& outfile) {
  if (run.options.ListOnly != 0) {
    // List-only mode made no work file.
    if (run.changesmade > 0) {
      dos::console::Print("%ld suggested change(s).\n", run.changesmade);
    } else {
      dos::console::Print("No suggested changes.\n");
    }
  } else if (run.changesmade > 0) {
    std::string infpath = BackupPath(infile);
    if (BackupMadeThisRun(infile, infpath)) {
      RemoveWorkFile(outfile);
      return;
    }
    if (Install(infile, outfile, infpath)) dos::console::Print("%ld change(s) made.\n", run.changesmade);
  } else {
    // A file without a replacement made no work file: one there is not ours.
    dos::console::Print("No changes made.\n");
  }
}
