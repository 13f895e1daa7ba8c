/*
 * Wraps another host::FileSystem and passes each call through to it unless a test has armed that
 * call's name to fail. Fails keeps a count of calls per name and, for armed names, a countdown;
 * when the countdown reaches zero the call returns a failure without reaching the inner file
 * system, so nothing changes. Failing questions answer empty, kNone, nullopt, false or nullptr,
 * removal returns -1, and the two installations return the outcome given to FailCall. MayExist and
 * NameTooLong are counted but never failed.
 */
#include "hostfake/failing_filesystem.h"

#include "host/textstream.h"

namespace hostfake {

void FailingFileSystem::FailCall(const std::string& call, int nth, host::InstallOutcome outcome) {
  // Assignment replaces any earlier arming of the same name, so at most one failure per name is
  // pending.
  armed_[call] = Armed{nth, outcome};
}

int FailingFileSystem::Calls(const std::string& call) const {
  auto counted = calls_.find(call);
  // A name never called reports 0.
  return counted == calls_.end() ? 0 : counted->second;
}

bool FailingFileSystem::Fails(const std::string& call) {
  // Every call is counted, armed or not, including the ones that fail.
  ++calls_[call];
  auto found = armed_.find(call);
  if (found == armed_.end()) return false;
  // With nth 2, the first call lowers the countdown to 1 and passes, and the second lowers it to 0
  // and fails; an nth of 0 or below fails the next call.
  if (--found->second.countdown > 0) return false;
  // Kept for OutcomeOf, which only the installations read, right after their own Fails.
  outcomes_[call] = found->second.outcome;
  // Disarmed after firing, so later calls of the name pass through.
  armed_.erase(found);
  return true;
}

// at throws for a name that never failed; callers ask only after Fails has returned true.
host::InstallOutcome FailingFileSystem::OutcomeOf(const std::string& call) const { return outcomes_.at(call); }

std::vector<std::string> FailingFileSystem::ListFiles(const std::string& directory) {
  return Fails("ListFiles") ? std::vector<std::string>{} : inner_.ListFiles(directory);
}

host::EntryKind FailingFileSystem::ExactEntryKind(const std::string& path) {
  return Fails("ExactEntryKind") ? host::EntryKind::kNone : inner_.ExactEntryKind(path);
}

std::optional<host::FileState> FailingFileSystem::ExactFileState(const std::string& path) {
  if (Fails("ExactFileState")) return std::nullopt;
  return inner_.ExactFileState(path);
}

std::optional<host::FileIdentity> FailingFileSystem::LinkedFileIdentity(const std::string& path) {
  if (Fails("LinkedFileIdentity")) return std::nullopt;
  return inner_.LinkedFileIdentity(path);
}

bool FailingFileSystem::SameFileExact(const std::string& a, const std::string& b) {
  return !Fails("SameFileExact") && inner_.SameFileExact(a, b);
}

bool FailingFileSystem::MayExist(const std::string& path) {
  // Counted by hand because it never goes through Fails.
  ++calls_["MayExist"];
  return inner_.MayExist(path);
}

bool FailingFileSystem::SameBytes(const std::string& path, const host::TextStream* open, const std::string& other) {
  return !Fails("SameBytes") && inner_.SameBytes(path, open, other);
}

bool FailingFileSystem::MayRenameOrReplace(const std::string& path) {
  return !Fails("MayRenameOrReplace") && inner_.MayRenameOrReplace(path);
}

bool FailingFileSystem::MayLink(const std::string& path) { return !Fails("MayLink") && inner_.MayLink(path); }

int FailingFileSystem::RemoveExact(const std::string& path) {
  return Fails("RemoveExact") ? -1 : inner_.RemoveExact(path);
}

host::InstallOutcome FailingFileSystem::InstallWithBackup(
    const std::string& input, const std::string& work, const std::string& backup, const host::FileState& read,
    const std::function<bool(const std::optional<host::FileState>& found)>& may_replace_backup,
    std::optional<host::FileState>* made) {
  if (Fails("InstallWithBackup")) return OutcomeOf("InstallWithBackup");
  return inner_.InstallWithBackup(input, work, backup, read, may_replace_backup, made);
}

host::InstallOutcome FailingFileSystem::ReplaceInput(const std::string& input, const std::string& work,
                                                     const host::FileState& read) {
  if (Fails("ReplaceInput")) return OutcomeOf("ReplaceInput");
  return inner_.ReplaceInput(input, work, read);
}

std::unique_ptr<host::TextStream> FailingFileSystem::OpenListedForReading(const std::string& path) {
  return Fails("OpenListedForReading") ? nullptr : inner_.OpenListedForReading(path);
}

std::unique_ptr<host::TextStream> FailingFileSystem::OpenExactForReading(const std::string& path) {
  return Fails("OpenExactForReading") ? nullptr : inner_.OpenExactForReading(path);
}

std::unique_ptr<host::TextStream> FailingFileSystem::OpenForReading(const std::string& path) {
  return Fails("OpenForReading") ? nullptr : inner_.OpenForReading(path);
}

std::unique_ptr<host::TextStream> FailingFileSystem::OpenForWriting(const std::string& path, bool replace_existing,
                                                                    const host::TextStream* like,
                                                                    const host::FileState* former) {
  return Fails("OpenForWriting") ? nullptr : inner_.OpenForWriting(path, replace_existing, like, former);
}

bool FailingFileSystem::MayCreateBeside(const std::string& path) {
  return !Fails("MayCreateBeside") && inner_.MayCreateBeside(path);
}

bool FailingFileSystem::NameTooLong(const std::string& path) {
  ++calls_["NameTooLong"];
  return inner_.NameTooLong(path);
}

}  // namespace hostfake
