// The rules that keep a file as it is before its pass begins.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/filenames.h"
#include "common/report.h"
#include "install/install.h"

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
bool WouldReplaceItself(const Warnings& warnings, const FileNames& file) {
  if (IsExtension(file.ext, ".CNV")) {
    warnings.Pwarn("File %s left unchanged: it would be its own work file.\n", file.shown.c_str());
    return true;
  }
  if (IsExtension(file.ext, ".BAK")) {
    warnings.Pwarn("File %s left unchanged: it would be its own backup.\n", file.shown.c_str());
    return true;
  }
  return false;
}

// A link is not converted: its installation would replace the link by a
// file and make the backup a link, to the backup itself where it leads
// there. What it leads to is converted where it is a file of the run, and
// the link then is as it should be: no warning. The file it leads to is
// known as the listing found it, before the run replaced any file by its
// converted text; asked only for a link.
std::optional<FileOutcome> IsSymbolicLink(host::FileSystem& files, const Warnings& warnings, const FileNames& file,
                                          const RunFiles& listed, std::optional<host::EntryKind> kind,
                                          std::optional<host::FileIdentity> target) {
  if ((kind ? *kind : files.ExactEntryKind(file.path)) != host::EntryKind::kSymbolicLink) return std::nullopt;
  if (!target) target = files.LinkedFileIdentity(file.path);
  std::optional<std::string> run_file;
  if (target && listed.shown_by_identity) run_file = listed.shown_by_identity(*target);
  if (run_file) {
    warnings.console().Print("File %s left as it is: it is a symbolic link to %s, a file of this run.\n",
                             file.shown.c_str(), run_file->c_str());
    return FileOutcome::kLinkToRunFile;
  }
  warnings.Pwarn("File %s left unchanged: it is a symbolic link.\n", file.shown.c_str());
  return FileOutcome::kLeftUnchanged;
}

// Opening the work file would empty it: it must not be another file this
// run was asked to convert (FOO.C with FOO.cnv in the list).
bool WorkFileIsListed(host::FileSystem& files, const Warnings& warnings, const FileNames& file,
                      const RunFiles& listed) {
  if (listed.keys.count(files.PathKey(file.workfile)) == 0) return false;
  warnings.Pwarn("File %s left unchanged: its work file %s is also a file of this run.\n", file.shown.c_str(),
                 file.shownworkfile.c_str());
  return true;
}

}  // namespace

std::optional<FileOutcome> Installer::KeptBeforeThePass(const FileNames& file, const RunFiles& listed,
                                                        std::optional<host::EntryKind> kind,
                                                        std::optional<host::FileIdentity> target) {
  if (WouldReplaceItself(warnings_, file)) return FileOutcome::kOwnName;
  if (std::optional<FileOutcome> link = IsSymbolicLink(files_, warnings_, file, listed, kind, target)) return link;
  // Undoing makes no work file.
  if (!options_.Undo && WorkFileIsListed(files_, warnings_, file, listed)) return FileOutcome::kLeftUnchanged;
  return std::nullopt;
}
