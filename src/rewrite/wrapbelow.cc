/*
 * Checks an earlier wrap's lines below its include, one at a time, against the wrapper lines after
 * $UNIXNAME, and tells whether a wrapper shows the DOS header only there. Take matches the next
 * shape and shares found_, so a DOS header one line shows binds later lines.
 */
#include "rewrite/wrapbelow.h"

#include "rewrite/wrapcheck.h"

LinesBelowWrap::LinesBelowWrap(const WrapperText& wrapper, const std::string& unixname,
                               const std::optional<std::string>& dosname, bool ignorecase) {
  found_.DOSName = dosname;
  // With UnixNameLine 4 of eight lines, slots 5 to 7 get shapes; a negative UnixNameLine leaves
  // none, so All() holds at once.
  std::size_t first = wrapper.UnixNameLine < 0 ? wrapper.lines.size() : static_cast<std::size_t>(wrapper.UnixNameLine) + 1;
  for (std::size_t slot = first; slot < wrapper.lines.size(); ++slot) {
    shapes_.emplace_back(wrapper, slot, unixname, FreeClock::kYes, ignorecase);
  }
}

LinesBelowWrap::Step LinesBelowWrap::Take(std::string_view line) {
  // Testing All() first keeps the index taken_.size() within shapes_.
  if (All() || !shapes_[taken_.size()].Matches(line, found_)) return Step::kNotThere;
  taken_.emplace_back(line);
  return All() ? Step::kAll : Step::kMore;
}

namespace {

// Whether line `slot`, filled in, shows the DOS header once condensed: it
// reads otherwise for two DOS headers.
bool ShowsDosName(const WrapperText& wrapper, std::size_t slot) {
  return !CondensedEqual(wrapper.ExpandWrapperLine(slot, Convert{"u", "a"}),
                         wrapper.ExpandWrapperLine(slot, Convert{"u", "b"}));
}

}  // namespace

bool DosNameShowsOnlyBelow(const WrapperText& wrapper) {
  // With no line above $UNIXNAME, the wrap test has nothing to tell apart, so the answer is false.
  if (wrapper.UnixNameLine <= 0) return false;
  std::size_t unixname = static_cast<std::size_t>(wrapper.UnixNameLine);
  for (std::size_t slot = 0; slot < unixname; ++slot) {
    if (ShowsDosName(wrapper, slot)) return false;
  }
  for (std::size_t slot = unixname + 1; slot < wrapper.lines.size(); ++slot) {
    if (ShowsDosName(wrapper, slot)) return true;
  }
  return false;
}
