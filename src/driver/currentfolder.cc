#include "driver/currentfolder.h"

#include <optional>
#include <vector>

#include "host/fileops.h"
#include "host/links.h"
#include "host/path.h"
#include "host/stdout.h"

void CurrentFolder::Enter(const ListedFile& file) {
  std::string top = file.spec->drive + file.spec->dir;
  std::size_t slash = host::LastSeparator(file.found_path);
  std::string below = slash == std::string::npos ? std::string() : file.found_path.substr(0, slash + 1);
  if (folder_ && file.top == top_folder_ && below == below_) return;
  lock_.reset();
  folder_.reset();
  top_folder_ = file.top;
  top_ = top;
  below_ = below;
  folder_ = host::Folder::Enter(context_, *top_folder_, top_, below_);
  if (!options_.ListOnly) lock_ = host::FolderLock::Take(context_, top_ + below_, [this] { SayWaiting(); });
  ClearLeftovers();
}

// A run killed while it replaced an older backup leaves a hidden second name
// of that backup, or of the input it was to replace: under the lock, one
// that is provably such a leftover and whose bytes are kept where they were
// kept for goes, with a word; any other may hold the only copy of an
// original, or be a file of the user's, and stays, with a warning. -l
// removes nothing and warns the same. The folder is listed again each time
// its lock is taken again, and with -l each time it is entered again, for
// what the listing tells the installation (host::MayExist).
void CurrentFolder::ClearLeftovers() {
  std::string dir = top_ + below_;
  bool first = cleared_.insert(host::PathKey(context_, dir + ".")).second;  // once a folder
  if (!first && !lock_ && !options_.ListOnly) return;
  std::vector<std::string> left = host::FreshNamesLeft(context_, dir, options_.ListOnly);
  if (!first) return;
  for (const std::string& name : left) {
    if (std::optional<std::string> kept = host::LeftoverKeptAt(context_, dir + name)) {
      if (!options_.ListOnly && host::RemoveExact(context_, dir + name) == 0) {
        report_.console().Print("Removed hidden file %s%s: a run that did not finish left it, and its content is at "
                                "%s.\n",
                                ShownName(dir).c_str(), ShownAsSpelled(name).c_str(), ShownName(dir + *kept).c_str());
      }
      continue;
    }
    report_.Pwarn("Hidden file %s%s kept: a run that did not finish left it, and it may hold the only copy of a file's "
                  "former content.\n",
                  ShownName(dir).c_str(), ShownAsSpelled(name).c_str());
  }
}

void CurrentFolder::SayWaiting() const {
  std::string shown = top_ + below_;
  while (shown.size() > 1 && host::IsSeparator(shown.back())) shown.pop_back();
  host::console::WriteError(ShownName(progname_) + " : Waiting for another run in directory " +
                            (shown.empty() ? std::string(".") : ShownName(shown)) + "\n");
}
