#include "rewrite/wrapcheck.h"

#include "common/report.h"
#include "rewrite/wrapshape.h"
#include "wrapper/wrapperfile.h"

int NextKept(std::string_view line, std::size_t& at) {
  while (at < line.size()) {
    char c = line[at];
    if (c == ' ' || c == '\t') {
      ++at;
    } else if (c == '/' && at + 1 < line.size() && line[at + 1] == '*') {
      std::size_t close = line.find("*/", at + 2);
      at = close == std::string_view::npos ? line.size() : close + 2;
    } else {
      ++at;
      return static_cast<unsigned char>(c);
    }
  }
  return -1;
}

namespace {

// Whether a wrapper line filled in and an input line are the same once
// condensed; with -i, whatever the letter case.
bool SameWhenCondensed(const std::string& filled, const std::string& input, const Options& options) {
  if (!options.IgnoreCase) return CondensedEqual(filled, input);
  std::string wrapper_line = filled;
  std::string input_line = input;
  Condense(wrapper_line);
  Condense(input_line);
  return UpperCase(wrapper_line) == UpperCase(input_line);
}

}  // namespace

int IsWrappedAlready(const Convert& entry, const WrapperText& wrapper, const HistoryRing& ring,
                     const Options& options) {
  int n = wrapper.UnixNameLine;
  if (n <= 0) return 1;
  // Filled in once for the entry, for the whole run.
  const std::vector<std::string>& filled = wrapper.ExpandedFor(entry);
  for (int i = n - 1; i >= 0; --i) {
    if (!SameWhenCondensed(filled[static_cast<std::size_t>(i)], ring.Line(n - 1 - i), options)) return 0;
  }
  return 1;
}

std::optional<std::string> WrappedForAnotherDosName(const Convert& entry, const WrapperText& wrapper,
                                                    const HistoryRing& ring, const Options& options) {
  int n = wrapper.UnixNameLine;
  if (n <= 0) return std::nullopt;
  const std::vector<std::string>& filled = wrapper.ExpandedFor(entry);
  ShapeFound found;
  for (int i = n - 1; i >= 0; --i) {
    std::size_t slot = static_cast<std::size_t>(i);
    const std::string& input = ring.Line(n - 1 - i);
    // A line that names no DOS header is compared as the wrap test compares
    // it: most includes are told from a wrap by the line right above them,
    // with no shape made.
    if (wrapper.lines[slot].find("$MSDOSNAME") == std::string::npos) {
      if (!SameWhenCondensed(filled[slot], input, options)) return std::nullopt;
      continue;
    }
    LineShape shape(wrapper, slot, entry.UnixName, FreeClock::kNo, options.IgnoreCase);
    if (!shape.Matches(input, found)) return std::nullopt;
  }
  if (!found.DOSName) return std::nullopt;
  bool same = options.IgnoreCase ? UpperCase(*found.DOSName) == UpperCase(entry.DOSName) : *found.DOSName == entry.DOSName;
  if (same) return std::nullopt;
  return found.DOSName;
}

// In place: each byte kept is written before any byte after it is read.
void Condense(std::string& line) {
  std::size_t out = 0;
  std::size_t at = 0;
  for (int kept; (kept = NextKept(line, at)) >= 0;) line[out++] = static_cast<char>(kept);
  line.resize(out);
}

bool CondensedEqual(std::string_view a, std::string_view b) {
  std::size_t at_a = 0, at_b = 0;
  for (;;) {
    int kept = NextKept(a, at_a);
    if (kept != NextKept(b, at_b)) return false;
    if (kept < 0) return true;
  }
}
