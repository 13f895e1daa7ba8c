#include "common/filenames.h"

#include <utility>

#include "common/report.h"
#include "common/sidefile.h"
#include "host/path.h"

namespace {

Options OtherNaming(const Options& options) {
  Options other = options;
  other.WholeName = !options.WholeName;
  return other;
}

// A side file's path with the other extension: the work file and the backup
// differ only in the four bytes the program gives them (".cnv", ".bak").
std::string WithExtension(const std::string& sidefile, const char* extension) {
  return sidefile.substr(0, sidefile.size() - 4) + extension;
}

}  // namespace

FileNames::FileNames(const std::string& listed, const Options& options, host::FileSystem& files)
    : path(listed),
      shown(ShownName(listed)),
      workfile(SideFilePath(listed, SideFile::kWorkFile, options)),
      backup(WithExtension(workfile, ".bak")),
      otherbackup(SideFilePath(listed, SideFile::kBackup, OtherNaming(options))),
      // Cut from the path as shown, whose extension the program gives.
      shownworkfile(SideFilePath(shown, SideFile::kWorkFile, options)),
      shownbackup(WithExtension(shownworkfile, ".bak")),
      backupkey(files.PathKey(backup)) {
  host::PathParts parts = host::fnsplit(listed);
  folder = parts.drive + parts.dir;
  name = std::move(parts.name);
  ext = std::move(parts.ext);
}
