// The running program on Linux.
#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "host/program.h"

namespace host {

std::vector<std::string> Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::string ProgramPath(const char* argv0) {
  std::string buffer(PATH_MAX, '\0');
  ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length > 0 && static_cast<std::size_t>(length) < buffer.size()) {
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
  }
  return argv0 != nullptr ? argv0 : "";
}

void KeepFreedMemory() {
#if defined(__GLIBC__)
  // A few buffers' worth: the top of the heap is given back only past it,
  // and a buffer under it comes from the heap, not from a mapping of its
  // own that its release unmaps.
  mallopt(M_TRIM_THRESHOLD, 4 << 20);
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

void OpenClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Opened in order, the null device takes the lowest free number: this one.
    // Standard output gets it for reading only, so that the report fails as
    // on a closed stream and the run says it was lost; standard error has no
    // one to tell.
    int opened = ::open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
    if (opened != fd && opened >= 0) ::close(opened);
  }
}

}  // namespace host
