/*
 * Sizes the ring; each added line first steps the newest slot on, then overwrites that slot.
 */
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
