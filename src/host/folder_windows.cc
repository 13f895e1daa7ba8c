// On Windows the "A" calls take only paths: the files of a folder are named
// through its path, as before. A specification's folder keeps what the
// search through it listed of each file, which its listing tells.
#include "host/folder.h"

#include "host/internal/host_windows_paths.h"

namespace host {

TopFolder::TopFolder(long handle, bool missing, std::unique_ptr<Listed> listed)
    : handle_(handle), missing_(missing), listed_(std::move(listed)) {}

std::shared_ptr<const TopFolder> TopFolder::Open(const std::string& top) {
  std::unique_ptr<Listed> listed(new Listed{top, {}});
  return std::shared_ptr<const TopFolder>(new TopFolder(-1, false, std::move(listed)));
}

bool TopFolder::TellsIdentities() const { return true; }

std::optional<FileIdentity> TopFolder::IdentityOf(const std::string& below, EntryKind& kind) const {
  auto found = listed_->entries.find(below);
  if (found != listed_->entries.end()) {
    kind = found->second.kind;
    return found->second.identity;
  }
  return windows_host::IdentityAt(listed_->top + below, &kind);
}

std::optional<FileIdentity> TopFolder::TargetIdentityOf(const std::string& below) const {
  return windows_host::LinkedIdentityAt(listed_->top + below);
}

// The entries stay: the listing of a Windows folder is small beside what
// each file costs there.
void TopFolder::ListingDone() const {}

TopFolder::~TopFolder() {}

std::unique_ptr<Folder> Folder::Enter(Context& context, const TopFolder& /*top*/, const std::string& /*top_path*/,
                                      const std::string& /*below*/) {
  return std::unique_ptr<Folder>(new Folder(context));
}

Folder::~Folder() {}

}  // namespace host
