#include "driver/install.h"

#include <cstdio>

#include "common/runstate.h"
#include "dos/host.h"
#include "dos/path.h"
#include "driver/cmdline.h"
#include "driver/report.h"

namespace {

const char* const outext = ".bak";

// Moves the input to its backup path, replacing a backup left by an earlier
// run, even a read-only one.
bool MakeBackup(const std::string& infile, const std::string& infpath) {
  if (dos::rename(infile, infpath) == 0) return true;
  dos::ClearReadOnly(infpath);
  dos::remove(infpath);
  return dos::rename(infile, infpath) == 0;
}

void Install(const std::string& infile, const std::string& outfile) {
  std::string infpath = BackupPath(infile);
  std::printf("%ld change(s) made.\n", run.changesmade);
  dos::CopyPermissions(infile, outfile);
  if (MakeBackup(infile, infpath)) run.backupsmade.insert(dos::NameKey(infpath));
  // Fails, keeping the work file, where the input could not be moved away.
  dos::rename(outfile, infile);
}

}  // namespace

std::string BackupPath(const std::string& path) {
  dos::PathParts parts = dos::fnsplit(path);
  parts.ext = outext;
  return dos::fnmerge(parts);
}

void RenameFiles(const std::string& infile, const std::string& outfile) {
  if (run.options.ListOnly == 0 && run.changesmade > 0) {
    // A backup this run made must survive: FOO.C and FOO.H share FOO.bak.
    if (run.backupsmade.count(dos::NameKey(BackupPath(infile))) != 0) {
      Pwarn("File %s left unchanged: its backup %s was made earlier in this run.\n", UpperCase(infile).c_str(),
            BackupPath(UpperCase(infile)).c_str());
      dos::remove(outfile);
      return;
    }
    Install(infile, outfile);
  } else if (run.options.ListOnly == 0) {
    std::printf("No changes made.\n");
    dos::remove(outfile);
  } else {
    if (run.changesmade > 0) {
      std::printf("%ld suggested change(s).\n", run.changesmade);
    } else {
      std::printf("No suggested changes.\n");
    }
    dos::remove(outfile);
  }
}
