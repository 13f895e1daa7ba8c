// The conversion differences file reader on arbitrary bytes. An invalid line
// is a failure returned, a normal outcome; a table read whole holds one entry
// per entry line, each name a single word.
#include "common/report.h"
#include "convtable/convtable.h"
#include "support.h"

namespace {

bool IsWord(const std::string& name) { return name.find_first_of(" \t\n\r\v\f") == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ClearScratch();
  fuzz::WriteFile(fuzz::Path("XLATEHDR.TXT"), std::string(reinterpret_cast<const char*>(data), size));
  HostConsole console;
  Reporter report(console);
  const host::PathParts program = fuzz::StartRun(report);
  std::string conversionfile = fuzz::Path("XLATEHDR");
  Result<ConversionTable> table = ReadConversionFile(conversionfile, program);
  if (!table) {
    FUZZ_CHECK(!table.failure().message.empty(), "a failure says what failed");
    return 0;
  }
  for (const Convert& entry : *table) {
    FUZZ_CHECK(!entry.UnixName.empty() && IsWord(entry.UnixName), "a UNIX name is one word");
    FUZZ_CHECK(IsWord(entry.DOSName), "a DOS name is one word");
  }
  return 0;
}
