// The folder whose files are being converted: entered, so that every file
// operation in it goes through its open handle, and locked, one run at a
// time in a folder.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>

#include "common/options.h"
#include "common/report.h"
#include "driver/listing.h"
#include "host/context.h"
#include "host/folder.h"
#include "host/folderlock.h"

// The lock is taken before a folder's first file is read and let go before
// the next folder's is taken, so that two runs never wait for each other in
// a circle. List-only runs change nothing and take none.
class CurrentFolder {
 public:
  // `progname`: the program path the message of a wait is signed with.
  CurrentFolder(host::Context& context, const Reporter& report, const Options& options, const std::string& progname)
      : context_(context), report_(report), options_(options), progname_(progname) {}
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

  // Enters the folder of `file`, unless it is the one entered: takes its
  // lock, saying on standard error where it waits for another run, and, the
  // first time in the run, deals with what a run that did not finish left
  // in it, with a warning for each hidden file kept.
  void Enter(const ListedFile& file);

 private:
  void ClearLeftovers();
  void SayWaiting() const;

  host::Context& context_;
  const Reporter& report_;
  const Options& options_;
  const std::string& progname_;
  std::shared_ptr<const host::TopFolder> top_folder_;
  std::string top_;
  std::string below_;
  std::unique_ptr<host::Folder> folder_;
  std::unique_ptr<host::FolderLock> lock_;
  // The folders cleared, by host::PathKey.
  std::unordered_set<std::string> cleared_;
};
