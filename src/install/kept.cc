// The rules that keep a file as it is before its pass begins.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/report.h"
#include "host/path.h"
#include "install/backups.h"
#include "install/install.h"

using installing::WorkFilePath;

namespace {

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

}  // namespace

std::optional<FileOutcome> Installer::KeptBeforeThePass(const std::string& infile,
                                                        const std::unordered_set<std::string>& listed,
                                                        std::optional<host::EntryKind> kind) {
  if (WouldReplaceItself(warnings_, infile)) return FileOutcome::kOwnName;
  if (IsSymbolicLink(files_, warnings_, infile, kind)) return FileOutcome::kLeftUnchanged;
  if (WorkFileIsListed(files_, warnings_, infile, listed, options_)) return FileOutcome::kLeftUnchanged;
  return std::nullopt;
}
