#include "wrapper/wrapperfile.h"

#include <cstdio>
#include <vector>

#include "common/report.h"
#include "common/runstate.h"
#include "convtable/convtable.h"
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

void GetDate() {
  dos::date today;
  dos::getdate(&today);
  run.currentdate = Format("%02d/%02d/%d", today.da_mon, today.da_day, today.da_year);
}

void GetTime() {
  dos::time now;
  dos::gettime(&now);
  const char* ampm = "am.";
  int hour = now.ti_hour;
  if (hour >= 12) {
    ampm = "pm.";
    if (hour > 12) hour -= 12;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%2d:%02d%s", hour, now.ti_min, ampm);
  run.currenttime = text;
}

int ReadWrapperFile(std::string& filename) {
  run.UnixNameLine = 0;  // no line numbered 0: no $UNIXNAME line seen yet
  std::unique_ptr<dos::TextStream> stream = OpenSupportFile(filename, "Cannot open wrapper text file %s.");
  GetDate();
  GetTime();
  // The names are filled in when the text is written for an entry.
  MacroValues load = {run.currentdate, run.currenttime, {}, {}};

  std::vector<int> stored_line_numbers;
  int line_number = 0;
  std::string line;
  run.wrappertext.clear();
  run.expandedwrapper.clear();
  while (stream->GetWholeLine(line)) {
    ++line_number;
    if (IsSkippedLine(line)) continue;
    if (ReplaceWrapperMacros(line, MacroPass::kLoad, load)) run.UnixNameLine = line_number;
    run.wrappertext.push_back(line);
    stored_line_numbers.push_back(line_number);
  }
  if (stream->ReadFailed()) Perr("Cannot read wrapper text file %s.", UpperCase(filename).c_str());
  stream->Close();

  run.UnixNameLine = SlotOfLine(stored_line_numbers, run.UnixNameLine);
  return static_cast<int>(run.wrappertext.size());
}

std::string ExpandWrapperLine(std::size_t slot, const Convert& entry) {
  std::string line = run.wrappertext[slot];
  ReplaceWrapperMacros(line, MacroPass::kFull, {run.currentdate, run.currenttime, entry.UnixName, entry.DOSName});
  return line;
}
