#include "common/sidefile.h"

#include "host/path.h"

std::string SideFilePath(const std::string& path, SideFile which, const Options& options) {
  const char* extension = which == SideFile::kWorkFile ? ".cnv" : ".bak";
  if (options.WholeName) return path + extension;
  host::PathParts parts = host::fnsplit(path);
  parts.ext = extension;
  return host::fnmerge(parts);
}
