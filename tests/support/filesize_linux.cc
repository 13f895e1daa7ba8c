// The file size limit of a Linux process, as a test's stand-in for a full disk.
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <system_error>

#include "support/scratch.h"

namespace testsupport {

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
  rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::system_error(errno, std::generic_category(), "getrlimit");
  old_limit_ = limit.rlim_cur;
  // Without this the process would end on SIGXFSZ instead of seeing the error.
  old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  limit.rlim_cur = bytes;
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::system_error(errno, std::generic_category(), "setrlimit");
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
    limit.rlim_cur = old_limit_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  std::signal(SIGXFSZ, old_handler_);
}

}  // namespace testsupport
