// Windows has no SIGPIPE, SIGXFSZ or SIGHUP, and runs a Ctrl-C handler on a
// thread of its own, beside the run: the run is left to the system's
// default there, which ends it.
#include "host/signals.h"

namespace host {

void HandleSignals() {}

void RemoveOnInterrupt(int /*folder*/, const std::string& /*name*/, int /*file*/) {}

InterruptGuard::InterruptGuard() = default;

InterruptGuard::~InterruptGuard() = default;

}  // namespace host
