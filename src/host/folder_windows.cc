// On Windows the "A" calls take only paths: the files of a folder are named
// through its path, as before.
#include "host/folder.h"

namespace host {

std::unique_ptr<Folder> Folder::Enter(const std::string& /*top*/, const std::string& /*below*/) {
  return std::unique_ptr<Folder>(new Folder());
}

Folder::~Folder() {}

}  // namespace host
