#include "host/filesystem.h"

#include "host/links.h"
#include "host/search.h"

namespace host {

std::vector<std::string> HostFileSystem::ListFiles(const std::string& directory) {
  std::vector<std::string> names;
  FileSearch search;
  for (int found = findfirst(directory + "*", &search); found == 0; found = findnext(&search)) {
    names.push_back(search.name);
  }
  return names;
}

EntryKind HostFileSystem::ExactEntryKind(const std::string& path) { return host::ExactEntryKind(path); }

int HostFileSystem::RemoveExact(const std::string& path) { return host::RemoveExact(path); }

bool HostFileSystem::SameFileExact(const std::string& a, const std::string& b) { return host::SameFileExact(a, b); }

// The interface carries no state of the input as read: the input is taken
// as it is now.
InstallOutcome HostFileSystem::InstallWithBackup(const std::string& input, const std::string& work,
                                                 const std::string& backup,
                                                 const std::function<bool()>& may_replace_backup) {
  std::optional<FileState> now = host::ExactFileState(input);
  if (!now) return InstallOutcome::kNoBackup;
  return host::InstallWithBackup(input, work, backup, *now,
                                 [&](const std::optional<FileState>&) { return may_replace_backup(); });
}

int HostFileSystem::ReplaceInput(const std::string& input, const std::string& work) {
  std::optional<FileState> now = host::ExactFileState(input);
  if (!now) return -1;
  return host::ReplaceInput(input, work, *now) == InstallOutcome::kInstalled ? 0 : -1;
}

}  // namespace host
