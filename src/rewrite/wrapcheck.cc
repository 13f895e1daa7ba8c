#include "rewrite/wrapcheck.h"

#include "common/report.h"
#include "wrapper/wrapperfile.h"

int IsWrappedAlready(const Convert& entry, const WrapperText& wrapper, const HistoryRing& ring,
                     const Options& options) {
  int n = wrapper.UnixNameLine;
  if (n <= 0) return 1;
  for (int i = n - 1; i >= 0; --i) {
    std::string wrapper_line = wrapper.ExpandWrapperLine(static_cast<std::size_t>(i), entry);
    std::string input_line = ring.Line(n - 1 - i);
    Condense(wrapper_line);
    Condense(input_line);
    if (options.IgnoreCase) {
      wrapper_line = UpperCase(wrapper_line);
      input_line = UpperCase(input_line);
    }
    if (wrapper_line != input_line) return 0;
  }
  return 1;
}

void Condense(std::string& line) {
  std::size_t out = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
      std::size_t close = line.find("*/", i + 2);
      if (close == std::string::npos) break;
      i = close + 2;
    } else {
      line[out++] = c;
      ++i;
    }
  }
  line.resize(out);
}
