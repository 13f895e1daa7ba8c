// Windows sets no limit on the size of a process's files: a test that needs
// one holds on Linux only, and making one here fails that test at once.
#include <stdexcept>

#include "support/scratch.h"

namespace testsupport {

FileSizeLimit::FileSizeLimit(std::uint64_t /*bytes*/) {
  throw std::logic_error("no file size limit on Windows: this test holds on Linux only");
}

FileSizeLimit::~FileSizeLimit() = default;

}  // namespace testsupport
