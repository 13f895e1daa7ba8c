#include "driver/converter.h"

#include <optional>
#include <utility>

#include "rewrite/infile.h"

Converter::Converter(host::Context& context, const Reporter& report, const Options& options,
                     const std::string& progname, host::FileSystem& filesystem, const SupportFiles& support,
                     const std::vector<ListedFile>& files, std::vector<VisitedFolder> visited)
    : filesystem_(filesystem),
      report_(report),
      options_(options),
      support_(support),
      visited_(std::move(visited)),
      files_(files),
      folder_(context, report, options, progname),
      ring_(static_cast<int>(support.wrapper.lines.size())),
      installer_(report, options, filesystem, support.table, support.wrapper, &visited_),
      restorer_(report, options, filesystem, support.table, support.wrapper) {
  // As the file system tells names apart: on Windows Foo.h's work file
  // Foo.cnv is a listed foo.cnv. Keyed by the file system the installer
  // looks the work file up with.
  std::size_t bytes = 0;
  for (const ListedFile& file : files) bytes += file.spec->drive.size() + file.spec->dir.size() + file.found_path.size();
  listed_.keys.reserve(files.size(), bytes);
  for (const ListedFile& file : files) listed_.keys.insert(filesystem.PathKey(file.Path()));
  listed_.shown_by_identity = [this](const host::FileIdentity& identity) { return RunFileShown(identity); };
}

std::optional<std::string> Converter::RunFileShown(const host::FileIdentity& identity) {
  if (!identities_) {
    // Known from the listing: asking costs the file system nothing. A
    // link's own identity is no file's.
    identities_.emplace();
    for (const ListedFile& file : files_) {
      if (file.identity && file.kind != host::EntryKind::kSymbolicLink) {
        identities_->emplace(std::pair{file.identity->volume, file.identity->file}, &file);
      }
    }
  }
  auto found = identities_->find({identity.volume, identity.file});
  if (found == identities_->end()) return std::nullopt;
  return ShownName(found->second->Path());
}

Result<ConvertedFile> Converter::ConvertFile(const ListedFile& entry) {
  // Entered first: what it says of the folder comes before the file's block.
  folder_.Enter(entry);
  // The file's names, once, for everything below that converts it.
  const FileNames file(entry.Path(), options_, filesystem_);
  report_.console().Print("\n%s:\n", file.shown.c_str());
  if (std::optional<FileOutcome> kept = installer_.KeptBeforeThePass(file, listed_, entry.kind, entry.target)) {
    return ConvertedFile{*kept, 0};
  }
  if (options_.Undo) {
    Result<Restored> restored = restorer_.Restore(file);
    if (!restored) return restored.TakeFailure();
    return ConvertedFile{restored->outcome, restored->wraps};
  }
  FilePass pass(filesystem_, report_, options_, support_.table, support_.wrapper, ring_, installer_.Rule(file),
                &visited_);
  Result<PassResult> result = pass.ProcessInfile(file);
  if (!result) return result.TakeFailure();
  // A failed installation holds the interruption guard until it has been
  // reported.
  Result<FileOutcome> outcome = installer_.RenameFiles(file, *result);
  if (!outcome) return outcome.TakeFailure();
  return ConvertedFile{*outcome, result->changesmade};
}
