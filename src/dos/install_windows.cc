// The installation on Windows without a backup: the work file moved over the
// input. InstallWithBackup, the system's replace-with-backup service, is in
// host_windows.cc beside the attribute handling it shares.
#include "dos/install.h"
#include "dos/links.h"

namespace dos {

int ReplaceInput(const std::string& input, const std::string& work) { return RenameReplacing(work, input); }

}  // namespace dos
