// Second names and one-step renames on Windows. The installation there is
// the system's replace-with-backup service (InstallWithBackup), so no hard
// links are made here.
#include <windows.h>

#include "host/internal/host_windows_paths.h"
#include "host/links.h"

namespace host {

using windows_host::HostPath;

LinkMade LinkExact(Context& /*context*/, const std::string& /*from*/, const std::string& /*to*/) {
  return LinkMade::kNotSupported;
}

LinkMade LinkToFreshName(Context& /*context*/, const std::string& /*from*/, const std::string& /*near*/,
                         std::string& /*made*/) {
  return LinkMade::kNotSupported;
}

// Without MOVEFILE_REPLACE_EXISTING the move fails where `to` exists.
int RenameExact(Context& /*context*/, const std::string& from, const std::string& to) {
  return ::MoveFileExW(HostPath(from).c_str(), HostPath(to).c_str(), 0) ? 0 : -1;
}

// A read-only file cannot be replaced on Windows: its attribute is cleared
// first, a link (reparse point) and a directory being left alone.
int RenameReplacing(Context& /*context*/, const std::string& from, const std::string& to) {
  std::wstring target = HostPath(to);
  DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return -1;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      DWORD cleared = attributes & ~FILE_ATTRIBUTE_READONLY;
      ::SetFileAttributesW(target.c_str(), cleared != 0 ? cleared : FILE_ATTRIBUTE_NORMAL);
    }
  }
  return ::MoveFileExW(HostPath(from).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : -1;
}

Exchange ExchangeExact(Context& /*context*/, const std::string& /*a*/, const std::string& /*b*/) {
  return Exchange::kNotSupported;
}

// No fresh names are made here, so none is left.
std::vector<std::string> FreshNamesLeft(Context& /*context*/, const std::string& /*dir*/) { return {}; }

bool MayExist(Context& /*context*/, const std::string& /*path*/) { return true; }

void ForgetListing(Context& /*context*/) {}

bool HeldElsewhere(Context& /*context*/, const std::string& /*path*/) { return false; }

bool SameFileExact(Context& /*context*/, const std::string& /*a*/, const std::string& /*b*/) { return false; }

}  // namespace host
