// Installing a file without a moment in which its name is empty: a second
// name (a hard link) for a file, and renames that replace or swap in one
// step. Every path is exact: its directory found as for a file the program
// creates, its last component as spelled, so a name differing in letter case
// is never reached; through the folder entered in the context given.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/context.h"
#include "host/fileops.h"

namespace host {

enum class LinkMade { kMade, kNotSupported, kFailed };

// Gives the file at `from` (a symbolic link itself, never what it points to)
// the second name `to`; fails where anything is at `to`. kNotSupported where
// the file system has no hard links or refuses one for this file (vfat, an
// immutable file): renaming is then the only way left.
LinkMade LinkExact(Context& context, const std::string& from, const std::string& to);

// As LinkExact, to a fresh hidden name in the folder of `near`
// (".incwrap.XXXXXX": short, so that it fits wherever the name beside it
// does), which it puts into `made`. The search never lists such a name. Two
// of the six letters are drawn at random, the other four are a mark of the
// name of `near` (a backup), by which a leftover is told from a hidden file
// of the user's (LeftoverKeptAt).
LinkMade LinkToFreshName(Context& context, const std::string& from, const std::string& near, std::string& made);

// Moves `from` to `to`; fails, leaving both as they were, where anything is
// at `to`. 0 on success. Where the file system can neither rename without
// replacing nor make a hard link, `to` is looked at just before a plain
// rename: only the folder lock keeps another run out of that moment.
int RenameExact(Context& context, const std::string& from, const std::string& to);

// Removes the regular file or symbolic link at the exact path `path` only
// while it is the file `only`, as it was then (a file compared before it is
// replaced): it is moved aside in one step to a fresh hidden name, looked at
// there and removed, or put back where it is not that file or was written
// since, so that a file saved at the path meanwhile is never the one
// removed. True where the path is free of it: removed, or nothing there.
bool RemoveExactIfStill(Context& context, const std::string& path, const FileState& only);

// Moves `from` onto `to` in one step, replacing a file or symbolic link there
// (never a directory), whatever its permissions; 0 on success.
int RenameReplacing(Context& context, const std::string& from, const std::string& to);

enum class Exchange { kDone, kNotSupported, kFailed };

// Swaps the two names in one step.
Exchange ExchangeExact(Context& context, const std::string& a, const std::string& b);

// Both names lead to one file; a symbolic link is not followed.
bool SameFileExact(Context& context, const std::string& a, const std::string& b);

// The regular files a run that did not finish may have left under a fresh
// name of LinkToFreshName in the folder `dir` (a drive and directory as
// fnsplit gives them): ".incwrap.XXXXXX", and ".NAME.bak.XXXXXX" as earlier
// versions named them. Such a file holds the older backup that was being
// swapped out, or, killed before the swap, the input's original.
// Where `dir` is the folder entered in `context` and the run holds its lock
// (FolderLock), or the run changes no file (`list_only`: it makes no entry,
// so the listing stays as true as the looks it saves, which another run
// could outdate as well), the same listing notes which names in it could be
// backups or work files, for MayExist.
std::vector<std::string> FreshNamesLeft(Context& context, const std::string& dir, bool list_only);

// Whether an entry may be at the exact path `path`, told without asking
// where that is known: false only for a name ending in ".bak" or ".cnv" (in
// any letter case) in the entered folder that the listing of FreshNamesLeft did
// not hold, that listing taken while the run held the folder's lock, which
// it still holds, or taken by a run that changes no file, still in that
// folder; on Linux in a folder that does not fold letter case, on Windows
// with names compared as the file system folds them, short names too. An
// entry the run made since is not counted here: whoever made it knows of
// it (the installation keeps its backups; only -l, which makes no work
// file, asks about a work file's name). True wherever nothing is known.
bool MayExist(Context& context, const std::string& path);

// What the listing of FreshNamesLeft showed is no longer taken as known:
// the folder has shown an entry it did not hold, or an entry the run made
// may be left behind.
void ForgetListing(Context& context);

// Where the bytes of the hidden leftover at the exact path `path` (one
// that FreshNamesLeft listed) are kept, so that it may go: the name, of
// its folder, of a backup that it was made beside (its name shows which)
// and that holds exactly its bytes or is the same file; or, where such a
// backup is there, a name of the folder that does not begin with '.' and
// is the same file as the leftover (killed before the swap, a second name
// of the input). Nothing where it is not provably a leftover of this
// program's whose bytes are so kept: a hidden file of the user's stays.
std::optional<std::string> LeftoverKeptAt(Context& context, const std::string& path);

}  // namespace host
