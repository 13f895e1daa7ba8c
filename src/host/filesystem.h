// The file operations of the installation as one interface, handed to whoever
// installs: the host's own (HostFileSystem), or in tests one that keeps its
// files in memory where a real folder adds nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/fileops.h"
#include "host/replacefile.h"

namespace host {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The names of the ordinary files of `directory` ("" for the working
  // directory, else ending in a separator), as findfirst lists them for
  // `directory` + "*", in its order.
  virtual std::vector<std::string> ListFiles(const std::string& directory) = 0;
  // As the functions of the same names (fileops.h, links.h, install.h).
  virtual EntryKind ExactEntryKind(const std::string& path) = 0;
  virtual int RemoveExact(const std::string& path) = 0;
  virtual bool SameFileExact(const std::string& a, const std::string& b) = 0;
  virtual InstallOutcome InstallWithBackup(const std::string& input, const std::string& work,
                                           const std::string& backup,
                                           const std::function<bool()>& may_replace_backup) = 0;
  virtual int ReplaceInput(const std::string& input, const std::string& work) = 0;
};

// The file system of the host the program runs on.
class HostFileSystem final : public FileSystem {
 public:
  std::vector<std::string> ListFiles(const std::string& directory) override;
  EntryKind ExactEntryKind(const std::string& path) override;
  int RemoveExact(const std::string& path) override;
  bool SameFileExact(const std::string& a, const std::string& b) override;
  InstallOutcome InstallWithBackup(const std::string& input, const std::string& work, const std::string& backup,
                                   const std::function<bool()>& may_replace_backup) override;
  int ReplaceInput(const std::string& input, const std::string& work) override;
};

}  // namespace host
