// A wrapper text for a test, as ReadWrapperFile stores it: the date and
// time of the run (03/07/1992, " 0:05am.") filled in, and where they stand.
// For the tests of the code that reads wrapper texts (rewrite/).
#pragma once

#include <string>
#include <vector>

#include "wrapper/macros.h"
#include "wrapper/wrapperfile.h"

namespace testsupport {

inline WrapperText WrapperOf(const std::vector<std::string>& given) {
  WrapperText wrapper;
  wrapper.currentdate = "03/07/1992";
  wrapper.currenttime = " 0:05am.";
  for (std::string line : given) {
    std::vector<MacroFill> fills;
    ReplaceWrapperMacros(line, MacroPass::kLoad, {wrapper.currentdate, wrapper.currenttime, {}, {}}, &fills);
    std::vector<TextSpan>& fields = wrapper.clockfields.emplace_back();
    for (const MacroFill& fill : fills) fields.push_back(TextSpan{fill.at, fill.length});
    wrapper.lines.push_back(line);
  }
  return wrapper;
}

}  // namespace testsupport
