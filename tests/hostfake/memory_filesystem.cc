#include "hostfake/memory_filesystem.h"

#include <algorithm>

#include "host/wildcard.h"

namespace hostfake {

void MemoryFileSystem::AddFile(const std::string& path, const std::string& text) {
  entries_[path] = Entry{host::EntryKind::kRegular, std::make_shared<std::string>(text)};
}

void MemoryFileSystem::AddDirectory(const std::string& path) {
  entries_[path] = Entry{host::EntryKind::kDirectory, nullptr};
}

void MemoryFileSystem::AddHardLink(const std::string& existing, const std::string& path) {
  entries_[path] = entries_.at(existing);
}

std::optional<std::string> MemoryFileSystem::Text(const std::string& path) const {
  auto found = entries_.find(path);
  if (found == entries_.end() || found->second.kind != host::EntryKind::kRegular) return std::nullopt;
  return *found->second.file;
}

std::vector<std::string> MemoryFileSystem::ListFiles(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& [path, entry] : entries_) {
    if (path.size() <= directory.size() || path.compare(0, directory.size(), directory) != 0) continue;
    std::string name = path.substr(directory.size());
    if (name[0] == '.' || name.find_first_of("/\\") != std::string::npos) continue;
    if (entry.kind == host::EntryKind::kRegular) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), host::SearchOrderLess);
  return names;
}

host::EntryKind MemoryFileSystem::ExactEntryKind(const std::string& path) {
  auto found = entries_.find(path);
  return found == entries_.end() ? host::EntryKind::kNone : found->second.kind;
}

int MemoryFileSystem::RemoveExact(const std::string& path) {
  host::EntryKind kind = ExactEntryKind(path);
  if ((kind != host::EntryKind::kRegular && kind != host::EntryKind::kSymbolicLink) || Fails(path)) return -1;
  entries_.erase(path);
  return 0;
}

bool MemoryFileSystem::SameFileExact(const std::string& a, const std::string& b) {
  auto first = entries_.find(a);
  auto second = entries_.find(b);
  return first != entries_.end() && second != entries_.end() && first->second.file != nullptr &&
         first->second.file == second->second.file;
}

host::InstallOutcome MemoryFileSystem::InstallWithBackup(const std::string& input, const std::string& work,
                                                        const std::string& backup,
                                                        const std::function<bool()>& may_replace_backup) {
  host::EntryKind kind = ExactEntryKind(backup);
  if (kind == host::EntryKind::kDirectory || kind == host::EntryKind::kOther) return host::InstallOutcome::kNoBackup;
  if (kind != host::EntryKind::kNone && !may_replace_backup()) return host::InstallOutcome::kBackupKept;
  if (ExactEntryKind(input) != host::EntryKind::kRegular || Fails(backup)) return host::InstallOutcome::kNoBackup;
  if (ExactEntryKind(work) != host::EntryKind::kRegular || Fails(input) || Fails(work)) {
    return host::InstallOutcome::kNotReplaced;
  }
  entries_[backup] = entries_[input];
  entries_[input] = entries_[work];
  entries_.erase(work);
  return host::InstallOutcome::kInstalled;
}

int MemoryFileSystem::ReplaceInput(const std::string& input, const std::string& work) {
  if (ExactEntryKind(work) != host::EntryKind::kRegular || Fails(input) || Fails(work)) return -1;
  host::EntryKind kind = ExactEntryKind(input);
  if (kind == host::EntryKind::kDirectory || kind == host::EntryKind::kOther) return -1;
  entries_[input] = entries_[work];
  entries_.erase(work);
  return 0;
}

}  // namespace hostfake
