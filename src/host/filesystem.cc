/*
 * Adapts the host services to one HostFileSystem object: each method forwards to the same-named
 * host function with the object's context_, so every exact lookup, check and install uses the
 * state of that one context. OpenForReading is the one call here made without the context.
 * SameBytes is the only method with logic of its own, opening whichever streams it was not given.
 */
#include "host/filesystem.h"

#include <memory>

#include "host/links.h"
#include "host/lookup.h"
#include "host/path.h"
#include "host/rights.h"
#include "host/search.h"
#include "host/textstream.h"

namespace host {

std::vector<std::string> HostFileSystem::ListFiles(const std::string& directory) {
  std::vector<std::string> names;
  FileSearch search;
  for (int found = findfirst(context_, directory + "*", &search); found == 0; found = findnext(&search)) {
    names.push_back(search.name);
  }
  return names;
}

std::string HostFileSystem::NameKey(const std::string& path) { return host::NameKey(context_, path); }

std::string HostFileSystem::PathKey(const std::string& path) { return host::PathKey(context_, path); }

EntryKind HostFileSystem::ExactEntryKind(const std::string& path) { return host::ExactEntryKind(context_, path); }

std::optional<FileState> HostFileSystem::ExactFileState(const std::string& path) {
  return host::ExactFileState(context_, path);
}

std::optional<FileIdentity> HostFileSystem::LinkedFileIdentity(const std::string& path) {
  return host::LinkedFileIdentity(context_, path);
}

bool HostFileSystem::SameFileExact(const std::string& a, const std::string& b) {
  return host::SameFileExact(context_, a, b);
}

bool HostFileSystem::MayExist(const std::string& path) { return host::MayExist(context_, path); }

bool HostFileSystem::SameBytes(const std::string& path, const TextStream* open, const std::string& other) {
  // `opened` owns a stream opened here so that `open` stays valid until return; a stream the
  // caller passed is only borrowed and never closed.
  std::unique_ptr<TextStream> opened;
  if (open == nullptr) {
    opened = OpenListedForReading(path);
    open = opened.get();
  }
  // The other file is reached only by its exact name; the result is false when either stream
  // failed to open, and then no bytes are compared.
  std::unique_ptr<TextStream> kept = OpenExactForReading(other);
  return open != nullptr && kept && TextStream::SameBytes(*open, *kept);
}

std::unique_ptr<TextStream> HostFileSystem::OpenListedForReading(const std::string& path) {
  return TextStream::OpenListedForReading(context_, path);
}

std::unique_ptr<TextStream> HostFileSystem::OpenExactForReading(const std::string& path) {
  return TextStream::OpenExactForReading(context_, path);
}

std::unique_ptr<TextStream> HostFileSystem::OpenForReading(const std::string& path) {
  return TextStream::OpenForReading(path);
}

std::unique_ptr<TextStream> HostFileSystem::OpenForWriting(const std::string& path, bool replace_existing,
                                                           const TextStream* like, const FileState* former) {
  return TextStream::OpenForWriting(context_, path, replace_existing, like, former);
}

bool HostFileSystem::MayCreateBeside(const std::string& path) { return host::MayCreateBeside(context_, path); }

bool HostFileSystem::NameTooLong(const std::string& path) { return host::NameTooLong(context_, path); }

bool HostFileSystem::MayRenameOrReplace(const std::string& path) { return host::MayRenameOrReplace(context_, path); }

bool HostFileSystem::MayLink(const std::string& path) { return host::MayLink(context_, path); }

int HostFileSystem::RemoveExact(const std::string& path) { return host::RemoveExact(context_, path); }

InstallOutcome HostFileSystem::InstallWithBackup(
    const std::string& input, const std::string& work, const std::string& backup, const FileState& read,
    const std::function<bool(const std::optional<FileState>& found)>& may_replace_backup,
    std::optional<FileState>* made) {
  // The callback and `made` pass through unchanged; the host function decides when to call or fill
  // them.
  return host::InstallWithBackup(context_, input, work, backup, read, may_replace_backup, made);
}

InstallOutcome HostFileSystem::ReplaceInput(const std::string& input, const std::string& work, const FileState& read) {
  return host::ReplaceInput(context_, input, work, read);
}

}  // namespace host
