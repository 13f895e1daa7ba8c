#include "rewrite/history.h"

void HistoryRing::ResetHistory(int slots) {
  comparetext.assign(static_cast<std::size_t>(slots), std::string());
  compareline = 0;
}

std::string& HistoryRing::NextSlot() {
  if (++compareline >= static_cast<int>(comparetext.size())) compareline = 0;
  return comparetext[static_cast<std::size_t>(compareline)];
}

void HistoryRing::AddHistoryLine(std::string_view line) { NextSlot().assign(line); }

const std::string& HistoryRing::Line(int back) const {
  int slot = compareline - back;
  if (slot < 0) slot += static_cast<int>(comparetext.size());
  return comparetext[static_cast<std::size_t>(slot)];
}
