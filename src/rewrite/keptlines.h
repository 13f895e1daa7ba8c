// Reading an input's lines where they lie: the lines of the read buffer that
// the pass still needs, copied only when they must be.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "host/textstream.h"
#include "rewrite/heldback.h"
#include "rewrite/history.h"

// The lines of the input's read buffer that the pass still needs: the newest
// ones, which belong in the history ring, and a run of text to hold back
// before the file's first replacement. The stream hands lines on where they
// lie, so they are copied only when it is about to change its buffer, when
// an include line may read the ring or write after the held-back text, and
// at the end.
class KeptLines {
 public:
  KeptLines(HistoryRing& ring, HeldBackOutput& held, host::TextStream& stream);
  ~KeptLines() { stream_.OnLinesMoving(nullptr); }
  KeptLines(const KeptLines&) = delete;
  KeptLines& operator=(const KeptLines&) = delete;

  // As HistoryRing::AddHistoryLine, the copy left for later.
  void AddToHistory(std::string_view line);
  // As AddToHistory for each of the `lines` lines of `run`: only the newest
  // ones, which the ring has room for, are looked for, from its end.
  void AddRunToHistory(std::string_view run, long lines);
  // As HeldBackOutput::Hold; lines that follow each other in the buffer
  // make one run.
  void HoldBack(std::string_view line) {
    if (!heldback_.empty() && line.data() == heldback_.data() + heldback_.size()) {
      heldback_ = std::string_view(heldback_.data(), heldback_.size() + line.size());
      return;
    }
    CopyHeldBack();
    heldback_ = line;
  }
  // Copies what is kept into the ring and the held-back output.
  void Copy();

 private:
  void CopyHeldBack() {
    if (!heldback_.empty()) held_.Hold(heldback_);
    heldback_ = std::string_view();
  }

  HistoryRing& ring_;
  HeldBackOutput& held_;
  host::TextStream& stream_;
  // By ring slot: the newest `fresh_` slots take their line from here.
  std::vector<std::string_view> newest_;
  std::size_t fresh_ = 0;
  std::string_view heldback_;
};
