#include "convtable/convtable.h"

#include <memory>
#include <utility>

#include "common/report.h"
#include "common/supportfile.h"
#include "common/whitespace.h"
#include "host/textstream.h"

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Passes over white space from j and returns the run of other characters
// after it, or the empty text when nothing but white space is left.
std::string ReadWord(const std::string& line, std::size_t j) {
  while (j < line.size() && IsWhiteSpace(line[j])) ++j;
  std::size_t end = j;
  while (end < line.size() && !IsWhiteSpace(line[end])) ++end;
  return line.substr(j, end - j);
}

}  // namespace

ConversionTable::ConversionTable(std::initializer_list<Convert> entries) {
  for (const Convert& entry : entries) push_back(entry);
}

// An index keeps the first entry of a name: a later one never answers.
void ConversionTable::push_back(Convert entry) {
  exact_.emplace(entry.UnixName, entries_.size());
  folded_.emplace(UpperCase(entry.UnixName), entries_.size());
  entries_.push_back(std::move(entry));
}

void ConversionTable::clear() {
  entries_.clear();
  exact_.clear();
  folded_.clear();
}

const Convert* ConversionTable::Find(std::string_view name, bool folded) const {
  const Index& index = folded ? folded_ : exact_;
  auto found = index.find(name);
  return found == index.end() ? nullptr : &entries_[found->second];
}

Result<Convert> ProcessChangesLine(const std::string& line, int line_number, const std::string& filename) {
  Convert entry;
  std::size_t j = SkipWhiteSpace(line, 0);
  entry.UnixName = ReadWord(line, j);
  j = SkipWhiteSpace(line, j + entry.UnixName.size());
  bool valid = j < line.size();
  char separator = valid ? line[j] : '\0';
  if (valid) {
    j = SkipWhiteSpace(line, j + 1);
    entry.DOSName = ReadWord(line, j);
    j = SkipWhiteSpace(line, j + entry.DOSName.size());
    // At most one character may follow: the newline, or on a last line
    // without one, a single stray character.
    valid = separator == ':' && line.size() <= j + 1;
  }
  if (!valid) return MakeFailure(filename, "Line %d invalid in file %s\n", line_number, ShownName(filename).c_str());
  return entry;
}

Result<ConversionTable> ReadConversionFile(std::string& filename, const host::PathParts& program) {
  Result<std::unique_ptr<host::TextStream>> stream =
      OpenSupportFile(filename,
                      {"Cannot open conversion differences file %s\n",
                       "Conversion differences file %s is UTF-16 text: save it as UTF-8 or ANSI (in Notepad: File, "
                       "Save As, Encoding)\n"},
                      program);
  if (!stream) return stream.TakeFailure();
  ConversionTable table;
  int line_number = 0;
  std::string line;
  while (GetSupportLine(**stream, line, line_number)) {
    if (IsSkippedLine(line)) continue;
    Result<Convert> entry = ProcessChangesLine(line, line_number, filename);
    if (!entry) return entry.TakeFailure();
    table.push_back(std::move(*entry));
  }
  if ((*stream)->ReadFailed()) {
    return MakeFailure(filename, "Cannot read conversion differences file %s\n", ShownName(filename).c_str());
  }
  (*stream)->Close();
  return table;
}
