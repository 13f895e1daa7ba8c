#include "rewrite/history.h"

void HistoryRing::ResetHistory(int slots) {
  comparetext_.assign(static_cast<std::size_t>(slots), std::string());
  compareline_ = 0;
}

void HistoryRing::AddHistoryLine(std::string_view line) {
  if (comparetext_.empty()) return;
  Skip(1);
  comparetext_[static_cast<std::size_t>(compareline_)].assign(line);
}

void HistoryRing::Skip(std::size_t lines) {
  std::size_t slots = comparetext_.size();
  if (slots == 0) return;
  compareline_ = static_cast<int>((static_cast<std::size_t>(compareline_) + lines % slots) % slots);
}

const std::string& HistoryRing::Line(int back) const {
  int slot = compareline_ - back;
  if (slot < 0) slot += static_cast<int>(comparetext_.size());
  return comparetext_[static_cast<std::size_t>(slot)];
}

std::string& HistoryRing::Line(int back) {
  return const_cast<std::string&>(static_cast<const HistoryRing&>(*this).Line(back));
}
