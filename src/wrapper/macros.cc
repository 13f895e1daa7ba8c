/*
 * Finds references of the form $NAME to the four wrapper macros and fills them in, scanning the
 * line left to right. Inserted text is never rescanned, and each fill can be recorded with its
 * position.
 */
#include "wrapper/macros.h"

#include <cstring>


const std::array<const char*, 4> macros = {"DATE", "TIME", "UNIXNAME", "MSDOSNAME"};

namespace {

constexpr int kUnixNameMacro = 2;

// ASCII only, so '_' or a byte above 127 ends a name.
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

void ReplaceMacro(std::string& line, std::size_t i, int c, std::string_view text) {
  // The reference includes the '$': $DATE spans 5 bytes.
  std::size_t reference_length = std::strlen(macros[static_cast<std::size_t>(c)]) + 1;
  line.replace(i - 1, reference_length, text);
}

bool ReplaceWrapperMacros(std::string& line, MacroPass pass, const MacroValues& values,
                          std::vector<MacroFill>* fills) {
  bool full = pass == MacroPass::kFull;
  bool refers_to_unixname = false;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] != '$') {
      ++i;
      continue;
    }
    int c = CompareMacro(line, i + 1);
    if (!full && c == kUnixNameMacro) refers_to_unixname = true;
    if (c != -1 && (full || c < kUnixNameMacro)) {
      std::string_view text = values[static_cast<std::size_t>(c)];
      ReplaceMacro(line, i + 1, c, text);
      // at is the position of the '$', where the inserted text now begins.
      if (fills != nullptr) fills->push_back(MacroFill{c, i, text.size()});
      // The inserted text is never scanned again.
      i += text.size();
    } else {
      // Passing the byte after the '$' as well leaves "$$DATE" whole, while "$$$DATE" fills the
      // reference after its second '$'.
      i += 2;
    }
  }
  return refers_to_unixname;
}
