// The folder whose files a run is converting, held open: every service on
// an exact path in it (open, link, rename, removal, listing, lock) names the
// file relative to this handle, never through the folder's path looked up
// again, so a folder swapped for a symbolic link meanwhile leads nowhere.
#pragma once

#include <memory>
#include <string>

namespace host {

class Folder {
 public:
  // Opens the folder `top` + `below`: `top` the specification's drive and
  // directory as fnsplit gives them ("" for the current folder), looked up
  // as typed; `below` a path below it joined with '/' and ending in '/' (or
  // ""), each of whose folders is opened relative to its parent's handle,
  // never through a symbolic link. While the object lives, the services on
  // exact paths of that folder go through the handle; where it could not be
  // opened, they fail.
  static std::unique_ptr<Folder> Enter(const std::string& top, const std::string& below);

  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

 private:
  Folder() = default;
};

}  // namespace host
