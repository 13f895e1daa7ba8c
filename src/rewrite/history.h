// The history ring: the newest input lines, as many as the wrapper text has
// lines, for the test of an earlier run's wrap. The run keeps one ring and
// hands it from each file's pass to the next: the lines above a file's first
// include may be the last ones of the file before.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct HistoryRing {
  std::vector<std::string> comparetext;
  int compareline = 0;  // the slot of the newest line

  HistoryRing() = default;
  explicit HistoryRing(int slots) { ResetHistory(slots); }

  // Sizes the ring to `slots`, every slot empty.
  void ResetHistory(int slots);
  void AddHistoryLine(std::string_view line);
  // The next slot, which the newest line takes.
  std::string& NextSlot();
  // The line added `back` lines before the newest.
  const std::string& Line(int back) const;
};
