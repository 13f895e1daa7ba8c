// Operations on one file. The exact-path services reach the file at the
// path's directory found as for a file the program creates, its last
// component as spelled: a name that differs only in letter case is never
// reached, so recovering one file cannot harm another. They go through the
// folder entered in the context they are given (host::Folder).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/context.h"
#include "host/internal/hostio.h"

namespace host {

enum class EntryKind { kNone, kRegular, kDirectory, kSymbolicLink, kOther };

// What stands at the exact path; a symbolic link is not followed.
EntryKind ExactEntryKind(Context& context, const std::string& path);

// Which file on disk an entry is: its volume (device) and its number there
// (inode, or file ID). Two paths with the same identity name one file.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity& other) const { return volume == other.volume && file == other.file; }
};

// The identity of what stands at the exact path, a symbolic link itself
// (not followed); nothing when no entry is there or it cannot be asked.
// With `kind`, also what the entry is, from the same look (kNone where
// nothing is there).
std::optional<FileIdentity> ExactFileIdentity(Context& context, const std::string& path, EntryKind* kind = nullptr);

// The identity of the file the exact path leads to, symbolic links followed;
// nothing where it leads nowhere or cannot be asked.
std::optional<FileIdentity> LinkedFileIdentity(Context& context, const std::string& path);

// What a file is, and how it stands: its identity, its size and the time of
// its last change (of its bytes or its attributes, in the host's units).
struct FileState {
  FileIdentity identity;
  long long size = 0;
  long long changed = 0;

  bool SameFile(const FileState& other) const { return identity == other.identity; }
  bool operator==(const FileState& other) const {
    return identity == other.identity && size == other.size && changed == other.changed;
  }
};

// The state of the file at the exact path; a symbolic link is not followed.
// Nothing where no entry is there.
std::optional<FileState> ExactFileState(Context& context, const std::string& path);
// The state of an open file.
std::optional<FileState> StateOfOpen(hostio::File file);

// Removes a regular file or a symbolic link (never what it points to) at the
// exact path; fails on a directory and on anything else.
int RemoveExact(Context& context, const std::string& path);

}  // namespace host
