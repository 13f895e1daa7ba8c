/*
 * Loads the wrapper text file and fills it in for each conversion table entry. ReadWrapperFile
 * reads the clock once, fills $DATE and $TIME into each kept line and records where they landed,
 * along with the slot of the last line that refers to $UNIXNAME. ExpandWrapperLine fills in an
 * entry's names and shifts those clock positions to match. ExpandFor caches the filled lines,
 * their clock positions and their CR LF bytes by entry address.
 */
#include "wrapper/wrapperfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "common/report.h"
#include "common/supportfile.h"
#include "convtable/convtable.h"
#include "host/clock.h"
#include "host/textstream.h"
#include "wrapper/macros.h"

namespace {

// Macros from here on are the header names, filled in for each entry.
constexpr int kFirstNameMacro = 2;
constexpr int kDosNameMacro = 3;

std::string Format(const char* format, int a, int b, int c) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// The slot of the stored line read as line `line_number`, or -1.
int SlotOfLine(const std::vector<int>& stored_line_numbers, int line_number) {
  // Skipped lines are not stored, so line numbers and slots differ; a number never stored, such as
  // 0, gives -1.
  for (std::size_t slot = 0; slot < stored_line_numbers.size(); ++slot) {
    if (stored_line_numbers[slot] == line_number) return static_cast<int>(slot);
  }
  return -1;
}

}  // namespace

std::string GetDate() {
  host::date today;
  host::getdate(&today);
  return Format("%02d/%02d/%d", today.da_mon, today.da_day, today.da_year);
}

std::string GetTime() {
  host::time now;
  host::gettime(&now);
  const char* ampm = "am.";
  int hour = now.ti_hour;
  if (hour >= 12) {
    ampm = "pm.";
    // Hour 0 stays 0 (" 0:05am."), hour 12 stays 12 with pm., and 13 becomes 1.
    if (hour > 12) hour -= 12;
  }
  char text[32];
  // %2d pads a one-digit hour with a space, so the text is 8 bytes for every hour.
  std::snprintf(text, sizeof text, "%2d:%02d%s", hour, now.ti_min, ampm);
  return text;
}

Result<WrapperText> ReadWrapperFile(std::string& filename, const host::PathParts& program) {
  int unixname_line_number = 0;  // no line numbered 0: no $UNIXNAME line seen yet
  Result<std::unique_ptr<host::TextStream>> opened =
      OpenSupportFile(filename,
                      {"Cannot open wrapper text file %s.\n",
                       "Wrapper text file %s is UTF-16 text: save it as UTF-8 or ANSI (in Notepad: File, Save As, "
                       "Encoding)\n"},
                      program);
  if (!opened) return opened.TakeFailure();
  host::TextStream& stream = **opened;
  WrapperText wrapper;
  // The clock is read once per load, so every line and every later expansion shows the same date
  // and time.
  wrapper.currentdate = GetDate();
  wrapper.currenttime = GetTime();
  // The names are filled in when the text is written for an entry.
  MacroValues load = {wrapper.currentdate, wrapper.currenttime, {}, {}};

  std::vector<int> stored_line_numbers;
  int line_number = 0;
  std::string line;
  while (GetSupportLine(stream, line, line_number)) {
    if (IsSkippedLine(line)) continue;
    std::vector<MacroFill> fills;
    if (ReplaceWrapperMacros(line, MacroPass::kLoad, load, &fills)) unixname_line_number = line_number;
    // One list per stored line, empty where nothing was filled, keeps clockfields indexed like
    // lines.
    std::vector<TextSpan>& fields = wrapper.clockfields.emplace_back();
    for (const MacroFill& fill : fills) fields.push_back(TextSpan{fill.at, fill.length});
    wrapper.lines.push_back(line);
    stored_line_numbers.push_back(line_number);
  }
  if (stream.ReadFailed()) return MakeFailure(filename, "Cannot read wrapper text file %s.\n", ShownName(filename).c_str());
  stream.Close();

  // A later $UNIXNAME line overwrites the number, so the last one counts; with none, 0 stays and
  // maps to -1.
  wrapper.UnixNameLine = SlotOfLine(stored_line_numbers, unixname_line_number);
  return wrapper;
}

std::string WrapperText::ExpandWrapperLine(std::size_t slot, const Convert& entry) const {
  return ExpandWrapperLine(slot, entry, nullptr);
}

// The date and time filled in at load move with the names filled in before
// them; a reference to them filled in only now (none the load left) counts
// too.
std::string WrapperText::ExpandWrapperLine(std::size_t slot, const Convert& entry, std::vector<TextSpan>* fields,
                                           std::vector<TextSpan>* dosnames) const {
  std::string line = lines[slot];
  std::vector<MacroFill> fills;
  ReplaceWrapperMacros(line, MacroPass::kFull, {currentdate, currenttime, entry.UnixName, entry.DOSName},
                       fields != nullptr ? &fills : nullptr);
  if (fields == nullptr) return line;
  if (dosnames != nullptr) {
    dosnames->clear();
    for (const MacroFill& fill : fills) {
      if (fill.macro == kDosNameMacro) dosnames->push_back(TextSpan{fill.at, fill.length});
    }
  }
  fields->clear();
  if (slot < clockfields.size()) {
    for (TextSpan field : clockfields[slot]) {
      // Each fill before the field, at its place in the stored line, moves it
      // by what the fill added.
      long long moved = 0;
      for (const MacroFill& fill : fills) {
        std::size_t reference = std::strlen(macros[static_cast<std::size_t>(fill.macro)]) + 1;
        // fill.at - moved is where the fill's '$' stood in the stored line, and fills come in line
        // order. Example: "<$UNIXNAME> 03/07/1992" has its date at 12; unistd.h puts 8 bytes in
        // place of 9 at 1, so moved is -1 and the date moves to 11.
        if (static_cast<long long>(fill.at) - moved >= static_cast<long long>(field.offset)) break;
        moved += static_cast<long long>(fill.length) - static_cast<long long>(reference);
      }
      fields->push_back(TextSpan{static_cast<std::size_t>(static_cast<long long>(field.offset) + moved), field.length});
    }
  }
  for (const MacroFill& fill : fills) {
    if (fill.macro < kFirstNameMacro) fields->push_back(TextSpan{fill.at, fill.length});
  }
  // Shifted stored fields and newly filled ones come from two loops, so sorting restores line
  // order.
  std::sort(fields->begin(), fields->end(), [](TextSpan a, TextSpan b) { return a.offset < b.offset; });
  return line;
}

const WrapperText::Expanded& WrapperText::ExpandFor(const Convert& entry) const {
  // operator[] makes an empty record on first use, which the check rebuilds unless there is
  // nothing to build. References into an unordered_map stay valid as other entries are added.
  Expanded& expanded = expanded_[&entry];
  if (expanded.lines.size() != lines.size() || expanded.UnixName != entry.UnixName ||
      expanded.DOSName != entry.DOSName) {
    expanded.UnixName = entry.UnixName;
    expanded.DOSName = entry.DOSName;
    expanded.lines.clear();
    expanded.clockfields.clear();
    expanded.written.clear();
    for (std::size_t slot = 0; slot < lines.size(); ++slot) {
      expanded.lines.push_back(ExpandWrapperLine(slot, entry, &expanded.clockfields.emplace_back()));
      for (char c : expanded.lines.back()) {
        // "a\n" is written as "a\r\n".
        if (c == '\n') expanded.written += '\r';
        expanded.written += c;
      }
    }
  }
  return expanded;
}

const std::string& WrapperText::WrittenFor(const Convert& entry) const { return ExpandFor(entry).written; }

const std::vector<std::string>& WrapperText::ExpandedFor(const Convert& entry) const { return ExpandFor(entry).lines; }

const std::vector<std::vector<TextSpan>>& WrapperText::ClockFieldsFor(const Convert& entry) const {
  return ExpandFor(entry).clockfields;
}
