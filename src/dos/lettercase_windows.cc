// Windows file systems find names without regard to letter case.
#include "dos/lettercase.h"

namespace dos {

bool FoldsCase(const std::string& /*dir*/) { return true; }

}  // namespace dos
