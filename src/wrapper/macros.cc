#include "wrapper/macros.h"

#include <cstring>

#include "common/runstate.h"

const std::array<const char*, 4> macros = {"DATE", "TIME", "UNIXNAME", "MSDOSNAME"};

namespace {

constexpr int kUnixNameMacro = 2;

bool IsLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

int CompareMacro(const std::string& line, std::size_t i) {
  std::size_t end = i;
  while (end < line.size() && IsLetterOrDigit(line[end])) ++end;
  std::string run_of_name = line.substr(i, end - i);
  for (std::size_t c = 0; c < macros.size(); ++c) {
    if (run_of_name == macros[c]) return static_cast<int>(c);
  }
  return -1;
}

void ReplaceMacro(std::string& line, std::size_t i, int c) {
  std::size_t reference_length = std::strlen(macros[static_cast<std::size_t>(c)]) + 1;
  line.replace(i - 1, reference_length, *run.translates[static_cast<std::size_t>(c)]);
}

void ReplaceWrapperMacros(std::string& line, int flag, int line_number) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] != '$') {
      ++i;
      continue;
    }
    int c = CompareMacro(line, i + 1);
    if (flag == 0 && c == kUnixNameMacro) run.UnixNameLine = line_number;
    if (c != -1 && (flag != 0 || c < kUnixNameMacro)) {
      ReplaceMacro(line, i + 1, c);
      // The inserted text is never scanned again.
      i += run.translates[static_cast<std::size_t>(c)]->size();
    } else {
      i += 2;
    }
  }
}
