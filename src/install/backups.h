// What the installation's rules and the installation itself both ask of a
// file's backups: whether the entry at a backup path is one this run made,
// whether it holds the input, and the warnings that name them. Internal to
// the installer.
#pragma once

#include <optional>
#include <string>

#include "common/filenames.h"
#include "host/filesystem.h"
#include "install/install.h"

namespace installing {

// Whether an entry at `backup` is a backup: a directory there is none (the
// rename of the installation reports it).
bool IsBackupThere(host::FileSystem& files, const std::string& backup);

// The ledger's entry for a backup this run made at the path whose
// host::PathKey is `key`: the file it was made from.
std::optional<std::string> MadeThisRunAt(const BackupLedger& ledger, const std::string& key);

// The file a backup this run made was made from, as the report shows it,
// where the entry at a backup path is such a backup: known by its name
// (`by_name`, the ledger's entry for that path, where it has one), or by what
// it is (`found`, the entry's state).
std::optional<std::string> MadeThisRunFrom(const BackupLedger& ledger, const std::optional<std::string>& by_name,
                                           const std::optional<host::FileState>& found);
std::optional<std::string> MadeThisRunFrom(const BackupLedger& ledger, const std::string& key,
                                           const std::optional<host::FileState>& found);

// Whether the input's bytes, read through the file the pass has open (or,
// without one, at its listed name), are exactly those of the backup: then
// replacing the backup loses nothing.
bool BackupHoldsTheInput(host::FileSystem& files, const FileNames& file, const host::TextStream* input);

// "File ... left unchanged: " and why, a line.
std::string LeftUnchanged(const FileNames& file, const std::string& why);
std::string MadeThisRunWarning(const FileNames& file, const std::string& from);
std::string OtherTextWarning(const FileNames& file);

}  // namespace installing
