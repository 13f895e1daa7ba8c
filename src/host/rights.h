// Questions about what this process could do to a file, answered without
// doing it: a list-only run asks them to stop where the real run would, for
// a right it lacks or a file system that takes no writes. What only trying
// would tell (a full disk, a file changed meanwhile) is not answered here.
#pragma once

#include <string>

#include "host/context.h"

namespace host {

// Whether a file could be created beside the file at `path`, in its folder:
// the folder is writable and searchable by this process, on a file system
// mounted for writing.
bool MayCreateBeside(Context& context, const std::string& path);

// Whether the file at `path` (the exact path) could be renamed, or replaced
// by another file: its folder as for MayCreateBeside; in a folder with the
// sticky bit, the file or the folder this process's own; neither the file
// nor the folder immutable or append-only.
bool MayRenameOrReplace(Context& context, const std::string& path);

// Whether a second name (a hard link) of the file at `path` could be made
// beside it, as far as its rights tell: the host may refuse links to a file
// this process neither owns nor may read and write.
bool MayLink(Context& context, const std::string& path);

// Whether the last name of `path` is longer than the file system of its
// folder takes, so that no file can be made there: asked where a work file
// could not be made, and by a list-only run, never on a run's way through a
// file that goes well.
bool NameTooLong(Context& context, const std::string& path);

}  // namespace host
