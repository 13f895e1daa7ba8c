/*
 * Reads the conversion differences file into a ConversionTable, parsing each line that is not
 * skipped as "name : name" and appending it in file order. The table keeps its entries in a vector
 * with two open-addressing hash indexes over them, one keyed by the name as written and one by its
 * upper-cased form. A name repeated in the file is stored but never found. Opening, a bad line or
 * a read error each return a failure instead of a table.
 */
#include "convtable/convtable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "common/report.h"
#include "common/supportfile.h"
#include "common/whitespace.h"
#include "host/textstream.h"

namespace {

// Wider than SkipWhiteSpace: newline, CR, VT and FF also end a word, so a word stops before the
// line's newline.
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
  // Both indexes record the position the entry is about to take; the folded one is keyed by the
  // upper-cased name, so a folded Find matches only an upper-cased name.
  exact_.Add(entry.UnixName, entries_.size());
  folded_.Add(UpperCase(entry.UnixName), entries_.size());
  entries_.push_back(std::move(entry));
}

void ConversionTable::clear() {
  entries_.clear();
  exact_.Clear();
  folded_.Clear();
}

const Convert* ConversionTable::Find(std::string_view name, bool folded) const {
  std::size_t found = (folded ? folded_ : exact_).Find(name);
  return found == std::string_view::npos ? nullptr : &entries_[found];
}

std::uint64_t ConversionTable::Index::Hash(std::string_view name) {
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  // Loads of eight bytes, not copies of a length known only here.
  if (name.size() >= 8) {
    // For "ab" head packs to 0x6162 and tail equals it; a longer name mixes only its first and
    // last eight bytes with its length, and Probe's full comparison settles collisions.
    std::memcpy(&head, name.data(), 8);
    std::memcpy(&tail, name.data() + name.size() - 8, 8);
  } else {
    for (char c : name) head = head << 8 | static_cast<unsigned char>(c);
    tail = head;
  }
  std::uint64_t mixed = head * 0x9E3779B97F4A7C15ULL ^ (tail + name.size()) * 0xC2B2AE3D27D4EB4FULL;
  return mixed ^ (mixed >> 29);
}

// The slot that holds `name`, or the free one where it would go.
std::size_t ConversionTable::Index::Probe(std::uint64_t hash, std::string_view name) const {
  // Slot counts double from 16, so the mask wraps linear probing; a slot's name is its index in
  // names_ plus one, 0 meaning free, and the loop ends because Add keeps at most half the slots
  // used.
  std::size_t mask = slots_.size() - 1;
  for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.name == 0 || (slot.hash == hash && names_[slot.name - 1] == name)) return at;
  }
}

void ConversionTable::Index::Add(std::string name, std::size_t entry) {
  // With 8 names in 16 slots, adding a ninth gives 18 > 16, so 32 slots are cleared and every name
  // reinserted.
  if (2 * (names_.size() + 1) > slots_.size()) {
    slots_.assign(std::max<std::size_t>(16, 2 * slots_.size()), Slot{});
    for (std::size_t k = 0; k < names_.size(); ++k) {
      std::uint64_t hash = Hash(names_[k]);
      slots_[Probe(hash, names_[k])] = Slot{hash, k + 1};
    }
  }
  std::uint64_t hash = Hash(name);
  Slot& slot = slots_[Probe(hash, name)];
  if (slot.name != 0) return;
  names_.push_back(std::move(name));
  entries_.push_back(entry);
  slot = Slot{hash, names_.size()};
}

std::size_t ConversionTable::Index::Find(std::string_view name) const {
  // Before any Add there are no slots, and Probe's mask would wrap around.
  if (slots_.empty()) return std::string_view::npos;
  const Slot& slot = slots_[Probe(Hash(name), name)];
  return slot.name == 0 ? std::string_view::npos : entries_[slot.name - 1];
}

void ConversionTable::Index::Clear() {
  slots_.clear();
  names_.clear();
  entries_.clear();
}

Result<Convert> ProcessChangesLine(const std::string& line, int line_number, const std::string& filename) {
  Convert entry;
  std::size_t j = SkipWhiteSpace(line, 0);
  entry.UnixName = ReadWord(line, j);
  j = SkipWhiteSpace(line, j + entry.UnixName.size());
  // For "a.h : b.h\n": a.h, separator ':', b.h ending at 9, size 10 is at most 9 + 1, so the line
  // is valid; "a.h:b.h" reads as one word, leaving '\n' as separator, so it is invalid.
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
  // Skipped lines are counted too, so an error names the line as it stands in the file.
  while (GetSupportLine(**stream, line, line_number)) {
    if (IsSkippedLine(line)) continue;
    Result<Convert> entry = ProcessChangesLine(line, line_number, filename);
    if (!entry) return entry.TakeFailure();
    table.push_back(std::move(*entry));
  }
  // GetSupportLine returns false both at the end and on a read error; only this check tells them
  // apart.
  if ((*stream)->ReadFailed()) {
    return MakeFailure(filename, "Cannot read conversion differences file %s\n", ShownName(filename).c_str());
  }
  (*stream)->Close();
  return table;
}
