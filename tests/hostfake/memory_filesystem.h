// A file system kept in memory, for unit tests of code that is handed a
// host::FileSystem and needs nothing a real folder alone shows. Paths are
// exact: each is one entry, compared as spelled, its directory the text up
// to its last '/' or '\'.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/filesystem.h"

namespace hostfake {

class MemoryFileSystem final : public host::FileSystem {
 public:
  void AddFile(const std::string& path, const std::string& text);
  void AddDirectory(const std::string& path);
  // A second name for the file at `existing`.
  void AddHardLink(const std::string& existing, const std::string& path);
  // Every change that would put something at `path`, or take it away, fails
  // from now on, as it does on a real disk for a file held open or immutable.
  void FailAt(const std::string& path) { failing_.insert(path); }

  // The text of the regular file at `path`, or nothing.
  std::optional<std::string> Text(const std::string& path) const;

  std::vector<std::string> ListFiles(const std::string& directory) override;
  host::EntryKind ExactEntryKind(const std::string& path) override;
  int RemoveExact(const std::string& path) override;
  bool SameFileExact(const std::string& a, const std::string& b) override;
  host::InstallOutcome InstallWithBackup(const std::string& input, const std::string& work,
                                        const std::string& backup,
                                        const std::function<bool()>& may_replace_backup) override;
  int ReplaceInput(const std::string& input, const std::string& work) override;

 private:
  struct Entry {
    host::EntryKind kind;
    std::shared_ptr<std::string> file;  // shared by all names of one file
  };
  bool Fails(const std::string& path) const { return failing_.count(path) != 0; }

  std::map<std::string, Entry> entries_;
  std::set<std::string> failing_;
};

}  // namespace hostfake
