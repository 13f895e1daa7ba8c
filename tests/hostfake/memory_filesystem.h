// A file system kept in memory, for unit tests of code that is handed a
// host::FileSystem and needs nothing a real folder alone shows. Paths are
// exact: each is one entry, compared as spelled (names never fold letter
// case), its directory the text up to its last '/' or '\'.
#pragma once

#include <cstdint>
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
  // A new file at `path`, in place of any entry there: another file, as an
  // editor that saves under a fresh name and renames it makes one.
  void AddFile(const std::string& path, const std::string& text);
  // Writes `text` into the file at `path` as it stands: the same file, its
  // size and change time those of the write. A new file where none is.
  void WriteFile(const std::string& path, const std::string& text);
  void AddDirectory(const std::string& path);
  // A second name for the file at `existing`.
  void AddHardLink(const std::string& existing, const std::string& path);
  // A symbolic link at `path` to `target`, which names a path from the
  // link's directory.
  void AddSymbolicLink(const std::string& target, const std::string& path);
  // Takes the entry at `path` away, whatever it is.
  void Remove(const std::string& path);
  // Every change that would put something at `path`, or take it away, fails
  // from now on, as it does on a real disk for a file held open or immutable;
  // the rights asked beforehand say so.
  void FailAt(const std::string& path) { failing_.insert(path); }
  // As a run lists the folder it enters under that folder's lock: from now
  // on MayExist answers "no" for a name of `directory` not listed now,
  // until Unlock, or until an installation finds an entry that was not
  // listed (something other than a run made it). A folder that `folds`
  // letter case is listed but notes nothing, as the host's.
  void ListUnderLock(const std::string& directory, bool folds = false);
  void Unlock() { listed_.reset(); }
  // As the host makes a work file without replacing anything: false where
  // an entry is at `path`, which also ends what the listing under the lock
  // is taken to show, as there; else a new file holding `text`.
  bool MakeExclusive(const std::string& path, const std::string& text);

  // The text of the regular file at `path` (not through a link), or nothing.
  std::optional<std::string> Text(const std::string& path) const;
  // The same through a symbolic link at `path`.
  std::optional<std::string> TextThrough(const std::string& path) const;
  // Every entry, in order of path: "PATH=TEXT" for a regular file,
  // "PATH->TARGET" for a symbolic link, "PATH/" for a directory.
  std::vector<std::string> Entries() const;

  std::vector<std::string> ListFiles(const std::string& directory) override;
  std::string NameKey(const std::string& path) override { return path; }
  std::string PathKey(const std::string& path) override { return path; }
  host::EntryKind ExactEntryKind(const std::string& path) override;
  std::optional<host::FileState> ExactFileState(const std::string& path) override;
  std::optional<host::FileIdentity> LinkedFileIdentity(const std::string& path) override;
  bool SameFileExact(const std::string& a, const std::string& b) override;
  bool MayExist(const std::string& path) override;
  bool SameBytes(const std::string& path, const host::TextStream* open, const std::string& other) override;
  // Files open as streams over their bytes (host::FileBytes): a stream
  // keeps its file, as a descriptor does, whatever comes to its path since.
  // Listed means never through a symbolic link; exact means through one to
  // a regular file at the path; any path reads through a link too. Writing
  // makes a new file, in place of a regular file or link there where
  // `replace_existing`, as the host does; `like` gives it nothing.
  std::unique_ptr<host::TextStream> OpenListedForReading(const std::string& path) override;
  std::unique_ptr<host::TextStream> OpenExactForReading(const std::string& path) override;
  std::unique_ptr<host::TextStream> OpenForReading(const std::string& path) override;
  std::unique_ptr<host::TextStream> OpenForWriting(const std::string& path, bool replace_existing,
                                                   const host::TextStream* like,
                                                   const host::FileState* former = nullptr) override;
  bool MayRenameOrReplace(const std::string& path) override { return !Fails(path); }
  bool MayLink(const std::string& path) override { return !Fails(path); }
  // A work file may be made beside `path` unless its folder fails (FailAt).
  bool MayCreateBeside(const std::string& path) override;
  // As ext4's: no name longer than 255 bytes, which no file is made under.
  bool NameTooLong(const std::string& path) override;
  int RemoveExact(const std::string& path) override;
  host::InstallOutcome InstallWithBackup(
      const std::string& input, const std::string& work, const std::string& backup, const host::FileState& read,
      const std::function<bool(const std::optional<host::FileState>& found)>& may_replace_backup,
      std::optional<host::FileState>* made) override;
  host::InstallOutcome ReplaceInput(const std::string& input, const std::string& work,
                                    const host::FileState& read) override;

 private:
  static constexpr std::size_t kLongestName = 255;
  // One file, directory or link, whatever names it has.
  struct Node {
    host::EntryKind kind;
    std::string bytes;   // a file's
    std::string target;  // a link's
    std::uint64_t number;
    long long changed;
  };
  using NodePtr = std::shared_ptr<Node>;
  class NodeBytes;

  NodePtr Make(host::EntryKind kind, const std::string& bytes, const std::string& target);
  static host::FileState StateOf(const Node& node);
  std::unique_ptr<host::TextStream> StreamOver(const NodePtr& node);
  NodePtr Find(const std::string& path) const;
  // The regular file at `path`, through symbolic links there.
  NodePtr Followed(const std::string& path) const;
  bool Fails(const std::string& path) const { return failing_.count(path) != 0; }

  std::map<std::string, NodePtr> entries_;
  std::set<std::string> failing_;
  // The paths listed under the lock, while the listing holds.
  std::optional<std::set<std::string>> listed_;
  std::string listed_directory_;
  std::uint64_t numbers_ = 0;
  long long clock_ = 0;
};

}  // namespace hostfake
