/*
 * Compares a work file found on disk with a pass's output: Start opens it and feeds the input's
 * first lines through a WorkFileCheck, the pass feeds the rest, and Finish stores the result in
 * compared_.
 */
#include "rewrite/foundwork.h"

bool FoundWorkFile::Start(host::FileSystem& files, const std::string& path, const host::TextStream* input,
                          long lines_before) {
  if (check_ || compared_) return true;
  file_ = files.OpenExactForReading(path);
  std::optional<host::FileState> state = file_ ? file_->State() : std::nullopt;
  if (!state) {
    file_.reset();
    compared_ = ComparedWorkFile{};
    return true;
  }
  state_ = *state;
  // The reader uses file_, so check_ is always reset before file_.
  check_ = std::make_unique<WorkFileCheck>([this](char* buffer, std::size_t size, long long offset) {
    return file_->ReadBytesAt(buffer, size, offset);
  });
  std::unique_ptr<host::TextStream> again = input ? input->ReadAgain() : nullptr;
  if (!again) return false;
  std::string line;
  for (long i = 0; i < lines_before && again->GetLine(line); ++i) check_->Compare(line);
  return !again->ReadFailed();
}

void FoundWorkFile::Finish() {
  if (!check_) return;
  ComparedWorkFile compared;
  compared.state = state_;
  // A state other than the one read at Start means the file changed meanwhile.
  compared.beginning = check_->HoldsBeginning() && file_->State() == state_;
  compared_ = compared;
  check_.reset();
  file_.reset();
}

void FoundWorkFile::Reset() {
  check_.reset();
  file_.reset();
  compared_.reset();
}
