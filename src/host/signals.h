// What the run does when a signal comes. A report nobody reads any more
// (SIGPIPE) and a file-size limit (SIGXFSZ) make the write fail, which the
// run reports as it reports any failed write, instead of ending it silently.
// An interruption (SIGINT, SIGTERM, SIGHUP) removes the work file the run is
// writing, says "Interrupted." on standard error and ends the process with
// status 128 plus the signal's number; while an InterruptGuard lives it waits
// until the guard goes, so that the steps of an installation are never cut
// apart. A signal ignored when the program started stays ignored (nohup).
#pragma once

#include <string>

namespace host {

void HandleSignals();

// The file an interruption removes: the work file just made, `name` in the
// open folder `folder` (a descriptor, or AT_FDCWD with a host path), the
// file `device` and `inode` (as its open descriptor gave them). It is
// removed through that folder's handle, so however deep the folder lies,
// and only while the name still names that very file, so neither a file put
// there later nor the work file once installed under another name is
// touched. One at a time: a new one takes the place of the last.
void RemoveOnInterrupt(int folder, const std::string& name, unsigned long long device, unsigned long long inode);

// The open folder `folder` is about to be closed: a work file in it is no
// longer removed on an interruption (the run has installed or removed it
// before it moves on).
void ForgetFolder(int folder);

// Holds an interruption off while it lives; guards may nest.
class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
};

}  // namespace host
