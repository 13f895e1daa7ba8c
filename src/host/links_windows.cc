// Second names and one-step renames on Windows. The installation there is
// the system's replace-with-backup service (InstallWithBackup), so no hard
// links are made here.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/internal/context_state.h"
#include "host/internal/host_windows_paths.h"
#include "host/links.h"

namespace host {

using windows_host::Handle;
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

namespace {

// A name ending in `ending` (upper case) in any letter case.
bool EndsIn(std::wstring_view name, std::wstring_view ending) {
  if (name.size() < ending.size()) return false;
  for (std::size_t i = 0; i < ending.size(); ++i) {
    wchar_t c = name[name.size() - ending.size() + i];
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    if (c != ending[i]) return false;
  }
  return true;
}

// A name ending in ".bak" or ".cnv" in any letter case: one that could be a
// backup, or a work file that -l asks about (wine finds a missing name only
// by reading the whole folder).
bool CouldBeBackup(std::wstring_view name) { return EndsIn(name, L".BAK") || EndsIn(name, L".CNV"); }

// FNV-1a over the name folded as the file system compares names.
std::uint64_t BackupNameHash(std::wstring_view name) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (wchar_t c : windows_host::FoldCase(std::wstring(name))) {
    hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ULL;
  }
  return hash;
}

// The folder's backup names, long and short (a short name reaches a file as
// well), in pieces of the listing through a handle on it; nothing where it
// cannot be listed to its end.
std::optional<std::vector<std::uint64_t>> BackupNamesIn(const std::string& dir) {
  Handle folder(::CreateFileW(HostPath(dir + ".").c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folder.valid()) return std::nullopt;
  constexpr std::size_t kPiece = 64 * 1024;
  std::vector<std::uint64_t> piece(kPiece / sizeof(std::uint64_t));  // the entries' alignment
  std::vector<std::uint64_t> names;
  FILE_INFO_BY_HANDLE_CLASS from = FileIdBothDirectoryRestartInfo;
  while (::GetFileInformationByHandleEx(folder.get(), from, piece.data(), static_cast<DWORD>(kPiece))) {
    from = FileIdBothDirectoryInfo;
    const char* at = reinterpret_cast<const char*>(piece.data());
    for (;;) {
      const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
      for (std::wstring_view name : {std::wstring_view(entry->FileName, entry->FileNameLength / sizeof(wchar_t)),
                                     std::wstring_view(entry->ShortName, entry->ShortNameLength / sizeof(wchar_t))}) {
        if (CouldBeBackup(name)) names.push_back(BackupNameHash(name));
      }
      if (entry->NextEntryOffset == 0) break;
      at += entry->NextEntryOffset;
    }
  }
  DWORD error = ::GetLastError();
  if (error != ERROR_NO_MORE_FILES && error != ERROR_FILE_NOT_FOUND) return std::nullopt;
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// No fresh names are made here, so none is left. Under the run's lock on
// the folder, or in a run that changes no file, its backup names are noted:
// wine finds a missing name only by reading the whole folder, so a list-only
// run that looked up both backup names of each file with changes took a
// pass over the folder for each.
std::vector<std::string> FreshNamesLeft(Context& context, const std::string& dir, bool list_only) {
  Context::State& state = context.state();
  if (!list_only && (state.locked == nullptr || state.locked_dir != dir)) return {};
  state.backup_names = BackupNamesIn(dir);
  state.listed_dir = dir;
  return {};
}

bool MayExist(Context& context, const std::string& path) {
  const Context::State& state = context.state();
  if (!state.backup_names) return true;
  std::size_t sep = path.find_last_of("\\/:");
  std::size_t start = sep == std::string::npos ? 0 : sep + 1;
  if (state.listed_dir.size() != start || path.compare(0, start, state.listed_dir) != 0) return true;
  std::wstring name = windows_host::Wide(path.substr(start));
  if (!CouldBeBackup(name)) return true;
  const std::vector<std::uint64_t>& names = *state.backup_names;
  return std::binary_search(names.begin(), names.end(), BackupNameHash(name));
}

void ForgetListing(Context& context) { context.state().backup_names.reset(); }

// Removed through a handle that is seen to be that file: no other file
// saved at the path meanwhile can be the one removed.
bool RemoveExactIfStill(Context& /*context*/, const std::string& path, const FileState& only) {
  windows_host::FileId id{static_cast<DWORD>(only.identity.volume), static_cast<DWORD>(only.identity.file >> 32),
                          static_cast<DWORD>(only.identity.file)};
  return windows_host::DeleteEntry(path, &id) || !windows_host::Exists(windows_host::AttributesOf(path));
}

std::optional<std::string> LeftoverKeptAt(Context& /*context*/, const std::string& /*path*/) { return std::nullopt; }

bool SameFileExact(Context& /*context*/, const std::string& /*a*/, const std::string& /*b*/) { return false; }

}  // namespace host
