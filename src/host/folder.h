// The folder whose files a run is converting, held open: every service on
// an exact path in it (open, link, rename, removal, listing, lock) names the
// file relative to this handle, never through the folder's path looked up
// again, so a folder swapped for a symbolic link meanwhile leads nowhere.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/context.h"
#include "host/fileops.h"

namespace host {

// A specification's folder, opened once: the search lists it and the folders
// below it through this handle, and every folder the run enters is reached
// from it, so a folder swapped for a link to another after the search, or
// after the first file, changes nothing.
class TopFolder {
 public:
  // Opens `top`, a specification's drive and directory as fnsplit gives them
  // ("" for the current folder), looked up as typed, through links too: the
  // specification's folder is the user's to name. Never fails: one that
  // could not be opened lists nothing and enters nothing.
  static std::shared_ptr<const TopFolder> Open(const std::string& top);

  ~TopFolder();
  TopFolder(const TopFolder&) = delete;
  TopFolder& operator=(const TopFolder&) = delete;

  // The host's handle, or -1 where the folder could not be opened (on
  // Windows, which names files through paths, always -1).
  long handle() const { return handle_; }
  // Could not be opened because nothing, or no folder, is at that path.
  bool missing() const { return missing_; }

  // Whether IdentityOf tells what the files a search found through this
  // folder are: through its handle, where it is held open; on Windows from
  // what the search's listing gave of each.
  bool TellsIdentities() const;

  // The identity of the entry `below` this folder (a path as the search
  // gives it), a symbolic link itself, and in `kind` what it is (kNone
  // where nothing is there): as the search through this folder listed it,
  // where the listing tells it (on Windows always; on Linux on file systems
  // whose listing gives each entry's own inode number and type), else asked
  // through the handle, or on Windows by its path. Elsewhere nothing where
  // there is no handle.
  std::optional<FileIdentity> IdentityOf(const std::string& below, EntryKind& kind) const;
  // What the search listed is no longer needed: IdentityOf asks the file
  // system from now on.
  void ListingDone() const;
  // The identity of the file the entry `below` leads to, symbolic links
  // followed; asked as IdentityOf asks, on Windows by the path.
  std::optional<FileIdentity> TargetIdentityOf(const std::string& below) const;

  // What a search through this folder listed of each file it found, where
  // the host's listing gives that (Windows); nothing elsewhere. The search
  // notes into it.
  struct Listed;
  Listed* listed() const { return listed_.get(); }

 private:
  TopFolder(long handle, bool missing, std::unique_ptr<Listed> listed = nullptr);
  long handle_;
  bool missing_;
  std::unique_ptr<Listed> listed_;
};

class Folder {
 public:
  // Opens the folder `below` the open specification's folder `top`, whose
  // path is `top_path` (its drive and directory as fnsplit gives them, ""
  // for the current folder); `below` is a path joined with '/' or '\\' and
  // ending in one (or ""), each of whose folders is opened relative to its
  // parent's handle, never through a symbolic link. While the object lives, the
  // services given `context` on exact paths of that folder go through the
  // handle; where it could not be opened, they fail. One folder at a time
  // in a context: a folder entered takes the place of the one before.
  static std::unique_ptr<Folder> Enter(Context& context, const TopFolder& top, const std::string& top_path,
                                       const std::string& below);

  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

 private:
  explicit Folder(Context& context) : context_(context) {}
  Context& context_;
};

}  // namespace host
