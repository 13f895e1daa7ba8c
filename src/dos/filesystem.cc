/*
 * Adapts the host's file services to HostFileSystem: ListFiles collects the names a
 * findfirst/findnext search of a directory gives, in the order the search returns them, and the
 * other methods pass their arguments unchanged to the dos functions of the same names.
 */
#include "dos/filesystem.h"

#include "dos/links.h"
#include "dos/search.h"

namespace dos {

std::vector<std::string> HostFileSystem::ListFiles(const std::string& directory) {
  std::vector<std::string> names;
  FileSearch search;
  for (int found = findfirst(directory + "*", &search); found == 0; found = findnext(&search)) {
    names.push_back(search.name);
  }
  return names;
}

EntryKind HostFileSystem::ExactEntryKind(const std::string& path) { return dos::ExactEntryKind(path); }

int HostFileSystem::RemoveExact(const std::string& path) { return dos::RemoveExact(path); }

bool HostFileSystem::SameFileExact(const std::string& a, const std::string& b) { return dos::SameFileExact(a, b); }

InstallOutcome HostFileSystem::InstallWithBackup(const std::string& input, const std::string& work,
                                                 const std::string& backup,
                                                 const std::function<bool()>& may_replace_backup) {
  return dos::InstallWithBackup(input, work, backup, may_replace_backup);
}

int HostFileSystem::ReplaceInput(const std::string& input, const std::string& work) {
  return dos::ReplaceInput(input, work);
}

}  // namespace dos
