// The file services of one file's conversion as one interface, handed to
// the pass and the installation: the host's own (HostFileSystem), or in
// tests one that keeps its files in memory. Each service is the host function of the same name, so
// that code handed the host's interface does exactly what calling the host
// would.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/context.h"
#include "host/fileops.h"
#include "host/replacefile.h"

namespace host {

class TextStream;

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The names of the ordinary files of `directory` ("" for the working
  // directory, else ending in a separator), as findfirst lists them for
  // `directory` + "*", in its order.
  virtual std::vector<std::string> ListFiles(const std::string& directory) = 0;
  // The forms in which names and paths compare (lookup.h, path.h).
  virtual std::string NameKey(const std::string& path) = 0;
  virtual std::string PathKey(const std::string& path) = 0;

  // What stands at a path, and which file it is (fileops.h, links.h).
  virtual EntryKind ExactEntryKind(const std::string& path) = 0;
  virtual std::optional<FileState> ExactFileState(const std::string& path) = 0;
  virtual std::optional<FileIdentity> LinkedFileIdentity(const std::string& path) = 0;
  virtual bool SameFileExact(const std::string& a, const std::string& b) = 0;
  // Whether an entry may be at `path`: false only where a listing of its
  // folder, still good, shows that none is there; not counting entries the
  // run made since (links.h).
  virtual bool MayExist(const std::string& path) = 0;
  // Whether the file listed at `path` holds exactly the bytes of the file at
  // the exact path `other` (or of the file a symbolic link there leads to).
  // `open`, where given, is `path` as the caller has it open, read in its
  // place. False where either cannot be read.
  virtual bool SameBytes(const std::string& path, const TextStream* open, const std::string& other) = 0;

  // The files a conversion reads and writes, as TextStream opens them
  // (textstream.h): the input as listed, a file at its exact path (a sibling,
  // a backup, a work file found), any path (a header an include names), and
  // the work file made.
  virtual std::unique_ptr<TextStream> OpenListedForReading(const std::string& path) = 0;
  virtual std::unique_ptr<TextStream> OpenExactForReading(const std::string& path) = 0;
  virtual std::unique_ptr<TextStream> OpenForReading(const std::string& path) = 0;
  // `former`: the file at the path that may be replaced, as it was when
  // looked at; any other stays (TextStream::OpenForWriting).
  virtual std::unique_ptr<TextStream> OpenForWriting(const std::string& path, bool replace_existing,
                                                     const TextStream* like, const FileState* former = nullptr) = 0;

  // What the process could do to a file, asked without doing it (rights.h).
  virtual bool MayRenameOrReplace(const std::string& path) = 0;
  virtual bool MayLink(const std::string& path) = 0;
  virtual bool MayCreateBeside(const std::string& path) = 0;
  virtual bool NameTooLong(const std::string& path) = 0;

  // Changes (fileops.h, replacefile.h).
  virtual int RemoveExact(const std::string& path) = 0;
  virtual InstallOutcome InstallWithBackup(
      const std::string& input, const std::string& work, const std::string& backup, const FileState& read,
      const std::function<bool(const std::optional<FileState>& found)>& may_replace_backup,
      std::optional<FileState>* made) = 0;
  virtual InstallOutcome ReplaceInput(const std::string& input, const std::string& work, const FileState& read) = 0;
};

// The file system of the host the program runs on: each call goes straight
// to the host's function of the same name, through the run's context (the
// folder entered, what is known of folders). main makes one for the run.
class HostFileSystem final : public FileSystem {
 public:
  explicit HostFileSystem(Context& context) : context_(context) {}

  std::vector<std::string> ListFiles(const std::string& directory) override;
  std::string NameKey(const std::string& path) override;
  std::string PathKey(const std::string& path) override;
  EntryKind ExactEntryKind(const std::string& path) override;
  std::optional<FileState> ExactFileState(const std::string& path) override;
  std::optional<FileIdentity> LinkedFileIdentity(const std::string& path) override;
  bool SameFileExact(const std::string& a, const std::string& b) override;
  bool MayExist(const std::string& path) override;
  bool SameBytes(const std::string& path, const TextStream* open, const std::string& other) override;
  std::unique_ptr<TextStream> OpenListedForReading(const std::string& path) override;
  std::unique_ptr<TextStream> OpenExactForReading(const std::string& path) override;
  std::unique_ptr<TextStream> OpenForReading(const std::string& path) override;
  std::unique_ptr<TextStream> OpenForWriting(const std::string& path, bool replace_existing,
                                             const TextStream* like, const FileState* former = nullptr) override;
  bool MayRenameOrReplace(const std::string& path) override;
  bool MayLink(const std::string& path) override;
  bool MayCreateBeside(const std::string& path) override;
  bool NameTooLong(const std::string& path) override;
  int RemoveExact(const std::string& path) override;
  InstallOutcome InstallWithBackup(
      const std::string& input, const std::string& work, const std::string& backup, const FileState& read,
      const std::function<bool(const std::optional<FileState>& found)>& may_replace_backup,
      std::optional<FileState>* made) override;
  InstallOutcome ReplaceInput(const std::string& input, const std::string& work, const FileState& read) override;

 private:
  Context& context_;
};

}  // namespace host
