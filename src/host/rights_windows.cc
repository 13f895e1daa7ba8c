// The rights of this process on Windows: a volume mounted read-only takes no
// file, nor one whose name is longer than the volume takes; access control
// lists are left to the real run to meet.
#include "host/rights.h"

#include <windows.h>

#include <map>
#include <string>

#include "host/internal/context_state.h"
#include "host/internal/host_windows_paths.h"
#include "host/path.h"

namespace host {

namespace {

using Volume = Context::State::Volume;

// Asked of the file's folder through a handle: the volume's attributes, not
// its label, which needs the device itself.
Volume AskVolume(const std::string& folder) {
  Volume volume;
  windows_host::Handle handle(::CreateFileW(windows_host::HostPath(folder.empty() ? "." : folder).c_str(),
                                            FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  DWORD longest = 0;
  DWORD flags = 0;
  if (!handle.valid() ||
      !::GetVolumeInformationByHandleW(handle.get(), nullptr, 0, nullptr, &longest, &flags, nullptr, 0)) {
    return volume;
  }
  volume.read_only = (flags & FILE_READ_ONLY_VOLUME) != 0;
  if (longest != 0) volume.longest_name = longest;
  return volume;
}

// Once for each folder of the run: the questions are a list-only run's, asked
// for every file with changes, and a volume remounted meanwhile is for the
// real run to meet, as a right taken away is.
const Volume& VolumeOf(Context& context, const std::string& path) {
  PathParts parts = fnsplit(path);
  std::string folder = parts.drive + parts.dir;
  std::map<std::string, Volume>& known = context.state().volumes;
  auto found = known.find(folder);
  if (found == known.end()) found = known.emplace(folder, AskVolume(folder)).first;
  return found->second;
}

bool OnReadOnlyVolume(Context& context, const std::string& path) { return VolumeOf(context, path).read_only; }

}  // namespace

bool MayCreateBeside(Context& context, const std::string& path) { return !OnReadOnlyVolume(context, path); }

bool MayRenameOrReplace(Context& context, const std::string& path) { return !OnReadOnlyVolume(context, path); }

bool MayLink(Context& context, const std::string& path) { return !OnReadOnlyVolume(context, path); }

// The volume's own limit, in the UTF-16 units Windows names are made of.
bool NameTooLong(Context& context, const std::string& path) {
  PathParts parts = fnsplit(path);
  return windows_host::Wide(parts.name + parts.ext).size() > VolumeOf(context, path).longest_name;
}

}  // namespace host
