/*
 * Tells whether an entry at a backup path counts as a backup, and finds the file a backup made
 * during this run came from. That lookup is by the ledger's entry for the backup's path key first,
 * then by the found entry's volume and file identity. It also compares the input's bytes with a
 * backup and builds the "left unchanged" warning lines that name a file and its backup.
 */
#include "install/backups.h"


namespace installing {

bool IsBackupThere(host::FileSystem& files, const std::string& backup) {
  host::EntryKind kind = files.ExactEntryKind(backup);
  // Any kind other than none and directory counts, a symbolic link included.
  return kind != host::EntryKind::kNone && kind != host::EntryKind::kDirectory;
}

std::optional<std::string> MadeThisRunFrom(const BackupLedger& ledger, const std::optional<std::string>& by_name,
                                           const std::optional<host::FileState>& found) {
  // A ledger entry found by path wins; identity is asked only without one.
  if (by_name) return by_name;
  // Some network file systems give every file the ID 0: no identity at all.
  if (!found || found->identity.file == 0) return std::nullopt;
  return ledger.backupsmade.FromIdentity({found->identity.volume, found->identity.file});
}

std::optional<std::string> MadeThisRunAt(const BackupLedger& ledger, const std::string& key) {
  return ledger.backupsmade.FromAt(key);
}

std::optional<std::string> MadeThisRunFrom(const BackupLedger& ledger, const std::string& key,
                                           const std::optional<host::FileState>& found) {
  return MadeThisRunFrom(ledger, MadeThisRunAt(ledger, key), found);
}

bool BackupHoldsTheInput(host::FileSystem& files, const FileNames& file, const host::TextStream* input) {
  return files.SameBytes(file.path, input, file.backup);
}

std::string LeftUnchanged(const FileNames& file, const std::string& why) {
  // For shown "FOO.C" and why "x.", yields "File FOO.C left unchanged: x.\n".
  return "File " + file.shown + " left unchanged: " + why + "\n";
}

std::string MadeThisRunWarning(const FileNames& file, const std::string& from) {
  return LeftUnchanged(file, "its backup " + file.shownbackup + " was made earlier in this run, from " + from + ".");
}

std::string OtherTextWarning(const FileNames& file) {
  return LeftUnchanged(file, "its backup " + file.shownbackup + " holds other text from before this run.");
}

}  // namespace installing
