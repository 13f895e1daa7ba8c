// Operations on one file. The exact-path services reach the file at the
// path's directory found as for a file the program creates, its last
// component as spelled: a name that differs only in letter case is never
// reached, so recovering one file cannot harm another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

enum class EntryKind { kNone, kRegular, kDirectory, kSymbolicLink, kOther };

// What stands at the exact path; a symbolic link is not followed.
EntryKind ExactEntryKind(const std::string& path);

// Which file on disk an entry is: its volume (device) and its number there
// (inode, or file ID). Two paths with the same identity name one file.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity& other) const { return volume == other.volume && file == other.file; }
};

// The identity of what stands at the exact path, a symbolic link itself
// (not followed); nothing when no entry is there or it cannot be asked.
std::optional<FileIdentity> ExactFileIdentity(const std::string& path);

// Removes a regular file or a symbolic link (never what it points to) at the
// exact path; fails on a directory and on anything else.
int RemoveExact(const std::string& path);

}  // namespace host
