// The rights of this process on Windows: a volume mounted read-only takes no
// file; access control lists are left to the real run to meet.
#include "host/rights.h"

#include <windows.h>

#include <map>
#include <string>

#include "host/internal/context_state.h"
#include "host/internal/host_windows_paths.h"
#include "host/path.h"

namespace host {

namespace {

// Asked of the file's folder through a handle: the volume's attributes, not
// its label, which needs the device itself.
bool AskReadOnlyVolume(const std::string& folder) {
  windows_host::Handle handle(::CreateFileW(windows_host::HostPath(folder.empty() ? "." : folder).c_str(),
                                            FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return false;
  DWORD flags = 0;
  if (!::GetVolumeInformationByHandleW(handle.get(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) return false;
  return (flags & FILE_READ_ONLY_VOLUME) != 0;
}

// Once for each folder of the run: the questions are a list-only run's, asked
// for every file with changes, and a volume remounted meanwhile is for the
// real run to meet, as a right taken away is.
bool OnReadOnlyVolume(Context& context, const std::string& path) {
  PathParts parts = fnsplit(path);
  std::string folder = parts.drive + parts.dir;
  std::map<std::string, bool>& known = context.state().read_only_volumes;
  auto found = known.find(folder);
  if (found == known.end()) found = known.emplace(folder, AskReadOnlyVolume(folder)).first;
  return found->second;
}

}  // namespace

bool MayCreateBeside(Context& context, const std::string& path) { return !OnReadOnlyVolume(context, path); }

bool MayRenameOrReplace(Context& context, const std::string& path) { return !OnReadOnlyVolume(context, path); }

bool MayLink(Context& context, const std::string& path) { return !OnReadOnlyVolume(context, path); }

}  // namespace host
