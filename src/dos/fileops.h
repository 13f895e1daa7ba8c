// Operations on one file. The exact-path services reach the file at the
// path's directory found as for a file the program creates, its last
// component as spelled: a name that differs only in letter case is never
// reached, so recovering one file cannot harm another.
#pragma once

#include <string>

namespace dos {

// Clears the read-only attribute: gives the owner write permission and
// changes nothing else. A symbolic link is left alone.
int ClearReadOnly(const std::string& path);

enum class EntryKind { kNone, kRegular, kDirectory, kSymbolicLink, kOther };

// What stands at the exact path; a symbolic link is not followed.
EntryKind ExactEntryKind(const std::string& path);

// Clears the read-only attribute of a regular file at the exact path; fails
// on anything else.
int ClearReadOnlyExact(const std::string& path);

// Removes a regular file or a symbolic link (never what it points to) at the
// exact path; fails on a directory and on anything else.
int RemoveExact(const std::string& path);

}  // namespace dos
