// A work file found at a file's work file path, where the installation's
// rules asked for it: compared with the output of the file's pass, to tell
// whether a run killed while it wrote the work file left it.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/filesystem.h"
#include "host/textstream.h"
#include "install/decision.h"
#include "rewrite/workcheck.h"
#include "wrapper/wrapperfile.h"

class FoundWorkFile {
 public:
  // Opens the file at `path` and compares it from its start with the
  // output so far: up to the first replacement, where the rules are first
  // asked, the input's first `lines_before` pieces as they are, read again
  // through `input`. It is read through its own descriptor, and only read:
  // it is replaced, as any former work file, only once the rules have been
  // told what it holds. Nothing where it is compared already; a file that
  // does not open compares as none. False where the input cannot be read
  // again.
  bool Start(host::FileSystem& files, const std::string& path, const host::TextStream* input, long lines_before);
  // Whether the output is being compared with it: the pass hands each
  // piece on (WorkFileCheck::Compare).
  bool Comparing() const { return check_ != nullptr; }
  void Compare(std::string_view piece, std::span<const TextSpan> clock = {}) { check_->Compare(piece, clock); }
  // The last `bytes` of the output, as the file would hold them, taken back
  // (WorkFileCheck::TakeBack).
  void TakeBack(std::size_t bytes) { check_->TakeBack(bytes); }
  // With the whole output compared: a file that changed meanwhile is not the
  // one compared.
  void Finish();
  // What the comparison found, once finished (or where nothing was found).
  const std::optional<ComparedWorkFile>& Compared() const { return compared_; }
  // For the next file.
  void Reset();

 private:
  std::unique_ptr<host::TextStream> file_;
  std::optional<host::FileState> state_;
  std::unique_ptr<WorkFileCheck> check_;
  std::optional<ComparedWorkFile> compared_;
};
