// Operations on one file. The exact-path services reach the file at the
// path's directory found as for a file the program creates, its last
// component as spelled: a name that differs only in letter case is never
// reached, so recovering one file cannot harm another.
#pragma once

#include <string>

namespace host {

enum class EntryKind { kNone, kRegular, kDirectory, kSymbolicLink, kOther };

// What stands at the exact path; a symbolic link is not followed.
EntryKind ExactEntryKind(const std::string& path);

// Removes a regular file or a symbolic link (never what it points to) at the
// exact path; fails on a directory and on anything else.
int RemoveExact(const std::string& path);

}  // namespace host
