// Operations on one file on Windows. One path as it is: the file system
// finds it without regard to case, so a name differing only in letter case
// is the same file.
#include <windows.h>

#include <string>

#include "host/fileops.h"
#include "host/host_windows_paths.h"

namespace host {

using namespace windows_host;

EntryKind ExactEntryKind(const std::string& path) {
  if (IsDeviceName(path)) return EntryKind::kOther;
  DWORD attributes = AttributesOf(path);
  if (!Exists(attributes)) return EntryKind::kNone;
  if (Has(attributes, FILE_ATTRIBUTE_DIRECTORY)) return EntryKind::kDirectory;
  if (Has(attributes, FILE_ATTRIBUTE_REPARSE_POINT)) return EntryKind::kSymbolicLink;
  if (Has(attributes, FILE_ATTRIBUTE_DEVICE)) return EntryKind::kOther;
  return EntryKind::kRegular;
}

int RemoveExact(const std::string& path) {
  EntryKind kind = ExactEntryKind(path);
  if (kind != EntryKind::kRegular && kind != EntryKind::kSymbolicLink) return -1;
  return DeleteEntry(path) ? 0 : -1;
}

}  // namespace host
