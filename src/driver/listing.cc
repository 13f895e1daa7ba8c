#include "driver/listing.h"

#include <cstdint>
#include <optional>
#include <set>
#include <unordered_set>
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
    host::FileSearch search;
    for (int more = host::FindFirstIn(top, specification, &search); more == 0; more = host::findnext(&search)) {
      directory.push_back(search.name);
    }
  }
  return directory;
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
  std::unordered_set<std::string> seen;
  std::set<std::pair<std::uint64_t, std::uint64_t>> seen_on_disk;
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
    if (list.files.empty()) list.files.reserve(found.size());
    for (std::string& found_path : found) {
      ListedFile file{shared_spec, top, std::move(found_path), std::nullopt, std::nullopt, std::nullopt};
      std::string path = file.Path();
      if (!seen.insert(host::PathKey(context, path)).second) continue;
      // Through the folder the search listed, where it is held open, or
      // as its listing gave it.
      host::EntryKind kind = host::EntryKind::kNone;
      std::optional<host::FileIdentity> id = top->TellsIdentities() ? top->IdentityOf(file.found_path, kind)
                                                                     : host::ExactFileIdentity(context, path, &kind);
      if (id && !seen_on_disk.insert({id->volume, id->file}).second) continue;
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
  return list;
}
