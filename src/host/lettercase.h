// Letter case as the file system of a folder sees it.
#pragma once

#include <string>

#include "host/context.h"

namespace host {

// Whether the file system finds the names of the folder `dir` (a drive and
// directory as fnsplit gives them, "" for the current folder) without regard
// to letter case: vfat, exFAT, an SMB share, an ext4 casefold folder; always
// on Windows. Asked once per folder and context. A folder that cannot be
// looked at counts as telling case apart.
bool FoldsCase(Context& context, const std::string& dir);

// A name upper-cased as the report shows it. On Windows every letter that
// has an upper case, by the table the file system folds names with; on
// Linux, where names are bytes in no known encoding, a to z only.
std::string UpperCaseName(const std::string& name);

}  // namespace host
