// On Windows the "A" calls take only paths: the files of a folder are named
// through its path, as before.
#include "host/folder.h"

namespace host {

std::shared_ptr<const TopFolder> TopFolder::Open(const std::string& /*top*/) {
  return std::shared_ptr<const TopFolder>(new TopFolder(-1, false));
}

std::optional<FileIdentity> TopFolder::IdentityOf(const std::string& /*below*/, EntryKind& kind) const {
  kind = EntryKind::kNone;
  return std::nullopt;
}

TopFolder::~TopFolder() {}

std::unique_ptr<Folder> Folder::Enter(Context& context, const TopFolder& /*top*/, const std::string& /*top_path*/,
                                      const std::string& /*below*/) {
  return std::unique_ptr<Folder>(new Folder(context));
}

Folder::~Folder() {}

}  // namespace host
