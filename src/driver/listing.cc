#include "driver/listing.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "host/fileops.h"
#include "host/lookup.h"
#include "host/search.h"

namespace {

// Every match of one specification, searched through its open folder
// `top`. Each is a path below the specification's directory: a bare name,
// or with -r one of a subdirectory. With -r, `walked` receives every
// directory the search reads, as a path below the specification's directory.
std::vector<std::string> ExpandSpecification(const Reporter& report, const std::string& specification,
                                             const host::PathParts& spec, const host::TopFolder& top,
                                             const Options& options, std::vector<std::string>& walked) {
  std::vector<std::string> directory;
  if (options.Recurse) {
    directory = host::FindInTree(
        top, specification,
        [&report, &spec](const std::string& below) {
          report.Pwarn("Cannot read directory %s\n", ShownDirectory(spec, below).c_str());
        },
        [&walked](const std::string& below) { walked.push_back(below); });
  } else {
    // Every match, in the search's order, taken whole rather than copied.
    host::FileSearch search;
    if (host::FindFirstIn(top, specification, &search) == 0) directory = std::move(search.matches);
  }
  return directory;
}

// The listed files' paths by host::PathKey, held as the files' places in
// the list: a slot of 8 bytes for every half file, a key made again only
// where a part of its hash meets another's. A folder of 100,000 files
// keeps no copy of its keys.
class PathsSeen {
 public:
  PathsSeen(host::Context& context, const std::vector<ListedFile>& files) : context_(context), files_(files) {}
  // Whether no file of the list has `key`; then the file at `index` (about
  // to join the list) is noted as having it.
  bool Insert(const std::string& key, std::size_t index) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    auto hash = static_cast<std::uint32_t>(std::hash<std::string>()(key));
    std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    for (; slots_[at].index != 0; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.hash == hash && host::PathKey(context_, files_[slot.index - 1].Path()) == key) return false;
    }
    slots_[at] = Slot{static_cast<std::uint32_t>(index + 1), hash};
    ++count_;
    return true;
  }

 private:
  struct Slot {
    std::uint32_t index = 0;  // the file's place in the list plus one; 0: free
    std::uint32_t hash = 0;
  };
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(64, old.size() * 2), Slot{});
    std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.index == 0) continue;
      std::size_t at = slot.hash & mask;
      while (slots_[at].index != 0) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }
  host::Context& context_;
  const std::vector<ListedFile>& files_;
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

// A file that several entries of the list are (hard links, or one reached
// by two specifications), kept at its first place only; asked once the
// list is whole, by sorting the identities with their places, which costs
// less memory than a set of them built as the list grows.
void KeepFirstOfEachFile(std::vector<ListedFile>& files) {
  struct Place {
    std::uint64_t volume, file;
    std::uint32_t index;
    bool operator<(const Place& other) const {
      return std::tie(volume, file, index) < std::tie(other.volume, other.file, other.index);
    }
  };
  std::vector<Place> places;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i].identity) places.push_back({files[i].identity->volume, files[i].identity->file, static_cast<std::uint32_t>(i)});
  }
  std::sort(places.begin(), places.end());
  std::vector<bool> again(files.size(), false);
  bool any = false;
  for (std::size_t i = 1; i < places.size(); ++i) {
    if (places[i].volume == places[i - 1].volume && places[i].file == places[i - 1].file) {
      again[places[i].index] = any = true;
    }
  }
  if (!any) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (again[i]) continue;
    if (kept != i) files[kept] = std::move(files[i]);
    ++kept;
  }
  files.resize(kept);
}

}  // namespace

std::string ShownDirectory(const host::PathParts& spec, const std::string& below) {
  std::string path = spec.drive + spec.dir + below;
  if (path.empty()) return ".";
  while (path.size() > 1 && host::IsSeparator(path.back())) path.pop_back();
  return ShownName(path);
}

std::string DirectoryAsOnDisk(const host::PathParts& spec) {
  if (!spec.drive.empty() || spec.dir.size() < 2) return spec.dir;
  std::optional<std::string> found = host::FindExisting(spec.dir.substr(0, spec.dir.size() - 1));
  if (!found || found->size() + 1 != spec.dir.size()) return spec.dir;
  std::string dir = spec.dir;
  for (std::size_t i = 0; i < found->size(); ++i) {
    char on_disk = (*found)[i];
    if (dir[i] == on_disk || (dir[i] == '\\' && on_disk == '/')) continue;
    if (UpperCase(std::string(1, dir[i])) != UpperCase(std::string(1, on_disk))) return spec.dir;
    dir[i] = on_disk;
  }
  return dir;
}

Result<FileList> ListFiles(host::Context& context, const Reporter& report,
                           const std::vector<std::string>& specifications, const Options& options) {
  FileList list;
  PathsSeen seen(context, list.files);
  std::set<std::pair<std::uint64_t, std::uint64_t>> folders_on_disk;
  for (std::size_t i = 0; i < specifications.size(); ++i) {
    host::PathParts spec = host::fnsplit(specifications[i]);
    // Opened once: the files are found and converted through it.
    std::shared_ptr<const host::TopFolder> top = host::TopFolder::Open(spec.drive + spec.dir);
    std::vector<std::string> walked;
    std::vector<std::string> found = ExpandSpecification(report, specifications[i], spec, *top, options, walked);
    if (found.empty()) {
      if (list.files.empty() && i + 1 == specifications.size()) {
        return MakeFailure(specifications[i], "Cannot find file(s) %s\n", ShownName(specifications[i]).c_str());
      }
      report.Pwarn("Cannot find file(s) %s\n", ShownName(specifications[i]).c_str());
    } else {
      spec.dir = DirectoryAsOnDisk(spec);
    }
    for (const std::string& below : walked) {
      VisitedFolder folder{spec.drive + spec.dir + (below.empty() ? below : below + host::JoiningSeparator(spec.dir)),
                           ShownDirectory(spec, below)};
      std::optional<host::FileIdentity> id = host::ExactFileIdentity(context, folder.path + ".");
      if (id && !folders_on_disk.insert({id->volume, id->file}).second) continue;
      list.visited.push_back(std::move(folder));
    }
    auto shared_spec = std::make_shared<const host::PathParts>(spec);
    found.shrink_to_fit();
    if (list.files.empty()) list.files.reserve(found.size());
    for (std::string& found_path : found) {
      ListedFile file{shared_spec, top, std::move(found_path), std::nullopt, std::nullopt, std::nullopt};
      std::string path = file.Path();
      if (!seen.Insert(host::PathKey(context, path), list.files.size())) continue;
      // Through the folder the search listed, where it is held open, or
      // as its listing gave it.
      host::EntryKind kind = host::EntryKind::kNone;
      std::optional<host::FileIdentity> id = top->TellsIdentities() ? top->IdentityOf(file.found_path, kind)
                                                                     : host::ExactFileIdentity(context, path, &kind);
      // Looked at here, before any file is changed: not asked again.
      if (kind != host::EntryKind::kNone) file.kind = kind;
      file.identity = id;
      // Only a link costs a look more: at the file it leads to now, before
      // the run changes any file of its own.
      if (kind == host::EntryKind::kSymbolicLink) {
        file.target = top->TellsIdentities() ? top->TargetIdentityOf(file.found_path)
                                             : host::LinkedFileIdentity(context, path);
      }
      list.files.push_back(std::move(file));
    }
    top->ListingDone();
  }
  KeepFirstOfEachFile(list.files);
  return list;
}
