#include "common/sidefile.h"

#include "dos/path.h"

std::string SideFilePath(const std::string& path, SideFile which, const Options& options) {
  const char* extension = which == SideFile::kWorkFile ? ".cnv" : ".bak";
  if (options.WholeName != 0) return path + extension;
  dos::PathParts parts = dos::fnsplit(path);
  parts.ext = extension;
  return dos::fnmerge(parts);
}
