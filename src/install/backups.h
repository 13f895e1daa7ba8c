// What the installation's rules and the installation itself both ask of a
// file's side files: where its work file and backup are, whether the entry
// at a backup path is one this run made or one from before it, and the
// warnings that name them. Internal to the installer.
#pragma once

#include <optional>
#include <string>

#include "common/options.h"
#include "host/filesystem.h"
#include "install/install.h"

namespace installing {

std::string BackupPath(const std::string& path, const Options& options);
std::string WorkFilePath(const std::string& path, const Options& options);

// A path as the messages show it: upper-cased, but with the extension the
// program gave it (FOO.bak, FOO.cnv).
std::string ShownPath(const std::string& path);

// Whether an entry at `backup` is a backup: a directory there is none (the
// rename of the installation reports it).
bool IsBackupThere(host::FileSystem& files, const std::string& backup);

// The ledger's entry for a backup this run made at `backup`, by its name.
const std::string* MadeThisRunAt(host::FileSystem& files, const BackupLedger& ledger, const std::string& backup);

// The file a backup this run made was made from, as the report shows it,
// where the entry at a backup path is such a backup: known by its name
// (`by_name`, the ledger's entry for that path, where it has one), or by what
// it is (`found`, the entry's state).
std::optional<std::string> MadeThisRunFrom(const BackupLedger& ledger, const std::string* by_name,
                                           const std::optional<host::FileState>& found);
std::optional<std::string> MadeThisRunFrom(host::FileSystem& files, const BackupLedger& ledger,
                                           const std::string& backup, const std::optional<host::FileState>& found);

// Whether the input's bytes, read through the file the pass has open (or,
// without one, at its listed name), are exactly those of the backup: then
// replacing the backup loses nothing.
bool BackupHoldsTheInput(host::FileSystem& files, const std::string& infile, const host::TextStream* input,
                         const std::string& backup);

// "File ... left unchanged: " and why, a line.
std::string LeftUnchanged(const std::string& infile, const std::string& why);
std::string MadeThisRunWarning(const std::string& infile, const std::string& backup, const std::string& from);
std::string OtherTextWarning(const std::string& infile, const std::string& backup);

}  // namespace installing
