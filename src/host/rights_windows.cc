// The rights of this process on Windows: a volume mounted read-only takes no
// file; access control lists are left to the real run to meet.
#include "host/rights.h"

#include <windows.h>

#include <vector>

#include "host/host_windows_paths.h"

namespace host {

namespace {

bool OnReadOnlyVolume(const std::string& path) {
  std::wstring host_path = windows_host::HostPath(path.empty() ? "." : path);
  DWORD size = ::GetFullPathNameW(host_path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return false;
  std::vector<wchar_t> full(size + 1);
  if (::GetFullPathNameW(host_path.c_str(), size + 1, full.data(), nullptr) == 0) return false;
  std::vector<wchar_t> volume(full.size() + MAX_PATH + 1);
  if (!::GetVolumePathNameW(full.data(), volume.data(), static_cast<DWORD>(volume.size()))) return false;
  DWORD flags = 0;
  if (!::GetVolumeInformationW(volume.data(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) return false;
  return (flags & FILE_READ_ONLY_VOLUME) != 0;
}

}  // namespace

bool MayCreateBeside(const std::string& path) { return !OnReadOnlyVolume(path); }

bool MayRenameOrReplace(const std::string& path) { return !OnReadOnlyVolume(path); }

bool MayLink(const std::string& path) { return !OnReadOnlyVolume(path); }

}  // namespace host
