// What a host::Context holds, host by host.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/context.h"

namespace host {

class Folder;
class FolderLock;

#ifdef _WIN32

// The Windows calls take paths and find names without regard to letter
// case themselves.
struct Context::State {
  // The run's lock on a folder, while it holds it (FolderLock), and that
  // folder's drive and directory as the run's paths spell them: no other
  // run makes or removes a backup there meanwhile.
  const FolderLock* locked = nullptr;
  std::string locked_dir;
  // The names of the folder `listed_dir` that could be backups (ending in
  // ".bak" in any letter case), long and short, as hashes of their spelling
  // folded as the file system compares names, sorted: from a listing taken
  // while the run held the lock on it, or by a run that changes no file
  // (MayExist). Nothing where no such listing is known: before it, once the
  // lock is let go or taken again.
  std::optional<std::vector<std::uint64_t>> backup_names;
  std::string listed_dir;
  // What the volume of each folder (a drive and directory as fnsplit gives
  // them) is, once asked: a list-only run asks it of every file with
  // changes, and each asking opens the folder. Mounted read-only; the
  // longest name it takes, in UTF-16 units.
  struct Volume {
    bool read_only = false;
    unsigned long longest_name = 255;
  };
  std::map<std::string, Volume> volumes;
};

#else

struct Context::State {
  State() = default;
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // The entered folder: the Folder that entered it, the directory part of
  // the paths that name its files (top + below, as the program spells
  // them), and its open descriptor, -1 where it could not be opened.
  const Folder* entered_by = nullptr;
  std::string entered_dir;
  int entered_fd = -1;

  // Where each directory named in another letter case was found, by the
  // working directory and the path as named. The program creates, renames
  // and removes files only, never directories, so an entry stays good for
  // the run; it is still checked before use.
  std::map<std::string, std::string> found_directories;

  // Whether each folder (a drive and directory as fnsplit gives them) folds
  // letter case.
  std::map<std::string, bool> folds_case;

  // Whether the entered folder has a default access control list, which
  // every file made in it takes; unknown until a file is made there.
  std::optional<bool> entered_default_acl;
  // The entered folder's group, which a file made there may take in place
  // of the run's; unknown until a file is made there.
  std::optional<unsigned long> entered_group;

  // What the entered folder lets this run do to a name it did not make:
  // whether names can be taken from files at all (not an append-only
  // folder), and, in a folder with the sticky bit that is not the run's,
  // only from the run's own files (the user it runs as, and whether that
  // binds it). Asked at the first installation there.
  struct NameRights {
    bool removable = true;
    bool own_files_only = false;
    unsigned long user = 0;
  };
  std::optional<NameRights> entered_name_rights;

  // The run's effective user and group, which own the files it makes;
  // asked at its first work file.
  std::optional<std::pair<unsigned long, unsigned long>> run_user;

  // The run's lock on the entered folder, while it holds it (FolderLock):
  // no other run makes or removes a backup there meanwhile.
  const FolderLock* entered_lock = nullptr;
  // The names of the entered folder that could be backups (ending in ".bak"
  // in any letter case), as hashes of their upper-cased spelling, sorted:
  // from a listing taken while the run held the folder's lock, or by a run
  // that changes no file, in a folder that does not fold letter case
  // (MayExist). Nothing where no such listing is known: before it, once the
  // lock is let go, once another folder is entered, and once the folder has
  // shown an entry it did not hold. Hashes, so that a folder of many
  // backups costs little memory; two names of one hash only make the
  // answer "ask".
  std::optional<std::vector<std::uint64_t>> entered_backup_names;
};

#endif

}  // namespace host
