#include "install/backups.h"

#include "common/report.h"
#include "common/sidefile.h"
#include "host/path.h"

namespace installing {

std::string BackupPath(const std::string& path, const Options& options) {
  return SideFilePath(path, SideFile::kBackup, options);
}

std::string WorkFilePath(const std::string& path, const Options& options) {
  return SideFilePath(path, SideFile::kWorkFile, options);
}

std::string ShownPath(const std::string& path) {
  host::PathParts parts = host::fnsplit(ShownName(path));
  parts.ext = ShownAsSpelled(host::fnsplit(path).ext);
  return host::fnmerge(parts);
}

bool IsBackupThere(host::FileSystem& files, const std::string& backup) {
  host::EntryKind kind = files.ExactEntryKind(backup);
  return kind != host::EntryKind::kNone && kind != host::EntryKind::kDirectory;
}

std::optional<std::string> MadeThisRunFrom(const BackupLedger& ledger, const std::string* by_name,
                                           const std::optional<host::FileState>& found) {
  if (by_name != nullptr) return *by_name;
  // Some network file systems give every file the ID 0: no identity at all.
  if (!found || found->identity.file == 0) return std::nullopt;
  auto same = ledger.backupidentities.find({found->identity.volume, found->identity.file});
  if (same == ledger.backupidentities.end()) return std::nullopt;
  return same->second;
}

const std::string* MadeThisRunAt(host::FileSystem& files, const BackupLedger& ledger, const std::string& backup) {
  auto made = ledger.backupsmade.find(files.PathKey(backup));
  return made == ledger.backupsmade.end() ? nullptr : &made->second;
}

std::optional<std::string> MadeThisRunFrom(host::FileSystem& files, const BackupLedger& ledger,
                                           const std::string& backup, const std::optional<host::FileState>& found) {
  return MadeThisRunFrom(ledger, MadeThisRunAt(files, ledger, backup), found);
}

bool BackupHoldsTheInput(host::FileSystem& files, const std::string& infile, const host::TextStream* input,
                         const std::string& backup) {
  return files.SameBytes(infile, input, backup);
}

std::string LeftUnchanged(const std::string& infile, const std::string& why) {
  return "File " + ShownName(infile) + " left unchanged: " + why + "\n";
}

std::string MadeThisRunWarning(const std::string& infile, const std::string& backup, const std::string& from) {
  return LeftUnchanged(infile, "its backup " + ShownPath(backup) + " was made earlier in this run, from " + from + ".");
}

std::string OtherTextWarning(const std::string& infile, const std::string& backup) {
  return LeftUnchanged(infile, "its backup " + ShownPath(backup) + " holds other text from before this run.");
}

}  // namespace installing
