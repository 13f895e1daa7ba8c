#include "rewrite/keptlines.h"

#include <algorithm>
#include <cstring>

namespace {

// Where the line that ends at `end` (just past its newline) starts: past
// the newline before it, or at `first`. The C library's backward search
// where it has one: a byte at a time cost 5 instructions a byte, at every
// listed include.
const char* LineStart(const char* first, const char* end) {
  const char* newline = end - 1;
#if defined(__GLIBC__)
  const void* before = memrchr(first, '\n', static_cast<std::size_t>(newline - first));
  return before != nullptr ? static_cast<const char*>(before) + 1 : first;
#else
  while (newline != first && newline[-1] != '\n') --newline;
  return newline;
#endif
}

}  // namespace

KeptLines::KeptLines(HistoryRing& ring, HeldBackOutput& held, host::TextStream& stream)
    : ring_(ring), held_(held), stream_(stream), newest_(ring.size()) {
  stream_.OnLinesMoving([this] { Copy(); });
}

void KeptLines::AddToHistory(std::string_view line) {
  if (newest_.empty()) return;
  ring_.Skip(1);
  newest_[static_cast<std::size_t>(ring_.compareline())] = line;
  if (fresh_ < newest_.size()) ++fresh_;
}

void KeptLines::AddRunToHistory(std::string_view run, long lines) {
  std::size_t slots = newest_.size();
  if (slots == 0 || lines == 0) return;
  ring_.Skip(static_cast<std::size_t>(lines));
  std::size_t take = std::min(slots, static_cast<std::size_t>(lines));
  std::size_t slot = static_cast<std::size_t>(ring_.compareline());
  const char* first = run.data();
  const char* end = first + run.size();  // just past the newline of the line to take
  for (std::size_t i = 0; i < take; ++i) {
    const char* start = LineStart(first, end);
    newest_[slot] = std::string_view(start, static_cast<std::size_t>(end - start));
    end = start;
    slot = slot == 0 ? slots - 1 : slot - 1;
  }
  fresh_ = std::min(slots, fresh_ + take);
}

void KeptLines::Copy() {
  std::size_t slots = newest_.size();
  std::size_t slot = static_cast<std::size_t>(ring_.compareline());
  for (int back = 0; fresh_ > 0; --fresh_, ++back) {
    ring_.Line(back).assign(newest_[slot]);
    slot = slot == 0 ? slots - 1 : slot - 1;
  }
  CopyHeldBack();
}
