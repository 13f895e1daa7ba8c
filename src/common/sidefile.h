// The files a conversion makes beside its input: the work file the pass
// writes and the backup the installation keeps the input as.
#pragma once

#include <string>

#include "common/options.h"

enum class SideFile {
  kWorkFile,  // NAME.cnv
  kBackup,    // NAME.bak
};

// Drive, directory and name of `path`, then ".cnv" or ".bak"; with -b the
// whole name, then the extension.
std::string SideFilePath(const std::string& path, SideFile which, const Options& options);
