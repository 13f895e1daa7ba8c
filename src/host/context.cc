/*
 * Each Context owns a fresh State; off Windows, destroying a State with an entered descriptor
 * calls ForgetFolder, then closes it.
 */
#include "host/context.h"

#include "host/internal/context_state.h"
#include "host/signals.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace host {

Context::Context() : state_(std::make_unique<State>()) {}

Context::~Context() = default;

#ifndef _WIN32
Context::State::~State() {
  if (entered_fd < 0) return;
  ForgetFolder(entered_fd);
  ::close(entered_fd);
}
#endif

}  // namespace host
