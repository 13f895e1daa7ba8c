#include "wrapper/wrapperfile.h"

#include <cstdio>
#include <vector>

#include "common/report.h"
#include "convtable/convtable.h"
#include "host/clock.h"
#include "wrapper/macros.h"

namespace {

std::string Format(const char* format, int a, int b, int c) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// The slot of the stored line read as line `line_number`, or -1.
int SlotOfLine(const std::vector<int>& stored_line_numbers, int line_number) {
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
    if (hour > 12) hour -= 12;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%2d:%02d%s", hour, now.ti_min, ampm);
  return text;
}

WrapperText ReadWrapperFile(const Reporter& report, std::string& filename, const host::PathParts& program) {
  int unixname_line_number = 0;  // no line numbered 0: no $UNIXNAME line seen yet
  std::unique_ptr<host::TextStream> stream = OpenSupportFile(report, filename, "Cannot open wrapper text file %s.\n", program);
  WrapperText wrapper;
  wrapper.currentdate = GetDate();
  wrapper.currenttime = GetTime();
  // The names are filled in when the text is written for an entry.
  MacroValues load = {wrapper.currentdate, wrapper.currenttime, {}, {}};

  std::vector<int> stored_line_numbers;
  int line_number = 0;
  std::string line;
  while (GetSupportLine(*stream, line, line_number)) {
    if (IsSkippedLine(line)) continue;
    if (ReplaceWrapperMacros(line, MacroPass::kLoad, load)) unixname_line_number = line_number;
    wrapper.lines.push_back(line);
    stored_line_numbers.push_back(line_number);
  }
  if (stream->ReadFailed()) report.Perr("Cannot read wrapper text file %s.\n", ShownName(filename).c_str());
  stream->Close();

  wrapper.UnixNameLine = SlotOfLine(stored_line_numbers, unixname_line_number);
  return wrapper;
}

std::string WrapperText::ExpandWrapperLine(std::size_t slot, const Convert& entry) const {
  std::string line = lines[slot];
  ReplaceWrapperMacros(line, MacroPass::kFull, {currentdate, currenttime, entry.UnixName, entry.DOSName});
  return line;
}

const std::vector<std::string>& WrapperText::ExpandedFor(const Convert& entry) const {
  Expanded& expanded = expanded_[&entry];
  if (expanded.lines.size() != lines.size() || expanded.UnixName != entry.UnixName ||
      expanded.DOSName != entry.DOSName) {
    expanded.UnixName = entry.UnixName;
    expanded.DOSName = entry.DOSName;
    expanded.lines.clear();
    for (std::size_t slot = 0; slot < lines.size(); ++slot) expanded.lines.push_back(ExpandWrapperLine(slot, entry));
  }
  return expanded.lines;
}
