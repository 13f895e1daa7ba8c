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

}  // namespace

FileNames::FileNames(const std::string& listed, const Options& options, host::FileSystem& files)
    : path(listed),
      shown(ShownName(listed)),
      workfile(SideFilePath(listed, SideFile::kWorkFile, options)),
      backup(SideFilePath(listed, SideFile::kBackup, options)),
      otherbackup(SideFilePath(listed, SideFile::kBackup, OtherNaming(options))),
      // Cut from the path as shown, whose extension the program gives.
      shownworkfile(SideFilePath(shown, SideFile::kWorkFile, options)),
      shownbackup(SideFilePath(shown, SideFile::kBackup, options)),
      backupkey(files.PathKey(backup)) {
  host::PathParts parts = host::fnsplit(listed);
  folder = parts.drive + parts.dir;
  name = std::move(parts.name);
  ext = std::move(parts.ext);
}
