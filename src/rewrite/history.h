// The history ring: the newest input lines, as many as the wrapper text has
// lines, for the test of an earlier run's wrap. The run keeps one ring and
// hands it from each file's pass to the next: the lines above a file's first
// include may be the last ones of the file before.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class HistoryRing {
 public:
  HistoryRing() = default;
  explicit HistoryRing(int slots) { ResetHistory(slots); }

  // Sizes the ring to `slots`, every slot empty.
  void ResetHistory(int slots);
  void AddHistoryLine(std::string_view line);
  // The line added `back` lines before the newest. Inline, as the next
  // two: the pass asks them at every listed include.
  const std::string& Line(int back) const {
    int slot = compareline_ - back;
    if (slot < 0) slot += static_cast<int>(comparetext_.size());
    return comparetext_[static_cast<std::size_t>(slot)];
  }
  // The same, to be filled in by a pass that steps the ring first (Skip) and
  // copies the lines it passed over later.
  std::string& Line(int back) { return const_cast<std::string&>(static_cast<const HistoryRing&>(*this).Line(back)); }
  // Steps the newest slot on by `lines` lines, leaving the slots passed as
  // they were.
  void Skip(std::size_t lines) {
    std::size_t slots = comparetext_.size();
    if (slots == 0) return;
    std::size_t step = lines < slots ? lines : lines % slots;
    std::size_t slot = static_cast<std::size_t>(compareline_) + step;
    compareline_ = static_cast<int>(slot < slots ? slot : slot - slots);
  }
  std::size_t size() const { return comparetext_.size(); }

  // The slots and the slot of the newest line, as they lie: for a reader
  // that fills the slots in place (KeptLines), and for the tests.
  const std::vector<std::string>& comparetext() const { return comparetext_; }
  int compareline() const { return compareline_; }

 private:
  std::vector<std::string> comparetext_;
  int compareline_ = 0;  // the slot of the newest line
};
