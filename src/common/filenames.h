// The names of one file of the run, worked out once where the run takes the
// file up and handed to everything that converts it: the pass, the
// installation and the report, so that no path of the file is split or
// shown twice.
#pragma once

#include <string>

#include "common/options.h"
#include "host/filesystem.h"

struct FileNames {
  // `path`: the file as listed. The side files' paths follow the run's
  // naming (`options`, -b); the backup's key is as `files`, where the
  // installation asks its questions, keys paths (host::PathKey), asked once
  // the file's folder has been entered.
  FileNames(const std::string& path, const Options& options, host::FileSystem& files);

  std::string path;
  // As fnsplit splits the path: its folder (drive and directory), its name
  // before the extension, and the extension from the last dot on.
  std::string folder;
  std::string name;
  std::string ext;
  // The path as the report shows it (ShownName).
  std::string shown;
  // The work file the pass writes (NAME.cnv), and the backup the input is
  // kept as (NAME.bak), under the run's naming; with -b NAME.ext.cnv and
  // NAME.ext.bak.
  std::string workfile;
  std::string backup;
  // The backup under the other naming: NAME.ext.bak for NAME.bak, and the
  // other way round; the same path for a name without an extension.
  std::string otherbackup;
  // The work file and the backup as the report shows them: upper-cased but
  // for the extension the program gives them (FOO.cnv, FOO.bak).
  std::string shownworkfile;
  std::string shownbackup;
  // The backup's host::PathKey: the key of the run's ledger of backups.
  std::string backupkey;
};
