// A file system that hands every call on to another one (the host's, or one
// in memory) except the calls a test makes fail: the installation's failure
// cases then run alike on both.
#pragma once

#include <map>
#include <string>

#include "host/filesystem.h"

namespace hostfake {

class FailingFileSystem final : public host::FileSystem {
 public:
  explicit FailingFileSystem(host::FileSystem& inner) : inner_(inner) {}

  // The `nth` call of the function named `call` from now on (1: the next)
  // fails as the host's can fail, changing nothing: a change returns its
  // failure (-1, or `outcome` for the two installations), a question the
  // answer of "nothing there" or "no". One failure for each name.
  void FailCall(const std::string& call, int nth = 1,
                host::InstallOutcome outcome = host::InstallOutcome::kNotReplaced);
  // How many calls of the function named `call` came so far, failed or not.
  int Calls(const std::string& call) const;

  std::vector<std::string> ListFiles(const std::string& directory) override;
  std::string NameKey(const std::string& path) override { return inner_.NameKey(path); }
  std::string PathKey(const std::string& path) override { return inner_.PathKey(path); }
  host::EntryKind ExactEntryKind(const std::string& path) override;
  std::optional<host::FileState> ExactFileState(const std::string& path) override;
  std::optional<host::FileIdentity> LinkedFileIdentity(const std::string& path) override;
  bool SameFileExact(const std::string& a, const std::string& b) override;
  // Counted, never failed: it asks nothing of the file system.
  bool MayExist(const std::string& path) override;
  bool SameBytes(const std::string& path, const host::TextStream* open, const std::string& other) override;
  // A file that fails to open opens as nothing.
  std::unique_ptr<host::TextStream> OpenListedForReading(const std::string& path) override;
  std::unique_ptr<host::TextStream> OpenExactForReading(const std::string& path) override;
  std::unique_ptr<host::TextStream> OpenForReading(const std::string& path) override;
  std::unique_ptr<host::TextStream> OpenForWriting(const std::string& path, bool replace_existing,
                                                   const host::TextStream* like,
                                                   const host::FileState* former = nullptr) override;
  bool MayRenameOrReplace(const std::string& path) override;
  bool MayLink(const std::string& path) override;
  bool MayCreateBeside(const std::string& path) override;
  // Counted, never failed: where it is asked, a file was not made.
  bool NameTooLong(const std::string& path) override;
  int RemoveExact(const std::string& path) override;
  host::InstallOutcome InstallWithBackup(
      const std::string& input, const std::string& work, const std::string& backup, const host::FileState& read,
      const std::function<bool(const std::optional<host::FileState>& found)>& may_replace_backup,
      std::optional<host::FileState>* made) override;
  host::InstallOutcome ReplaceInput(const std::string& input, const std::string& work,
                                    const host::FileState& read) override;

 private:
  struct Armed {
    int countdown;
    host::InstallOutcome outcome;
  };
  // Counts a call of `call`: whether it is the one to fail.
  bool Fails(const std::string& call);
  host::InstallOutcome OutcomeOf(const std::string& call) const;

  host::FileSystem& inner_;
  std::map<std::string, Armed> armed_;
  std::map<std::string, int> calls_;
  // The failures of the two installations, kept for the call that fails.
  std::map<std::string, host::InstallOutcome> outcomes_;
};

}  // namespace hostfake
