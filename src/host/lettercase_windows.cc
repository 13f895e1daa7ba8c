// Windows file systems find names without regard to letter case.
#include "host/lettercase.h"

namespace host {

bool FoldsCase(const std::string& /*dir*/) { return true; }

}  // namespace host
