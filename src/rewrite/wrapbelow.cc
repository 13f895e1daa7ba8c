#include "rewrite/wrapbelow.h"

LinesBelowWrap::LinesBelowWrap(const WrapperText& wrapper, const std::string& unixname, const std::string& dosname,
                               bool ignorecase) {
  found_.DOSName = dosname;
  std::size_t first = wrapper.UnixNameLine < 0 ? wrapper.lines.size() : static_cast<std::size_t>(wrapper.UnixNameLine) + 1;
  for (std::size_t slot = first; slot < wrapper.lines.size(); ++slot) {
    shapes_.emplace_back(wrapper, slot, unixname, FreeClock::kYes, ignorecase);
  }
}

LinesBelowWrap::Step LinesBelowWrap::Take(std::string_view line) {
  if (All() || !shapes_[taken_.size()].Matches(line, found_)) return Step::kNotThere;
  taken_.emplace_back(line);
  return All() ? Step::kAll : Step::kMore;
}
