// What the host layer holds for one run: the folder entered (host::Folder)
// and what it has learnt of folders, so that no folder is asked twice. The
// program makes one for its run and hands it to every service that names a
// file of the run; a test makes its own for each case, and nothing of one
// run reaches another.
#pragma once

#include <memory>

namespace host {

class Context {
 public:
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // Each host's own (internal/context_state.h).
  struct State;
  State& state() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

}  // namespace host
