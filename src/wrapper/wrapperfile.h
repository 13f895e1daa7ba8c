// The wrapper text file: the lines written in place of each converted
// include, with the date and time of the run filled in at load.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/failure.h"
#include "convtable/convtable.h"
#include "host/path.h"

// A run of bytes in a line: where it starts and how long it is.
struct TextSpan {
  std::size_t offset = 0;
  std::size_t length = 0;
  bool operator==(const TextSpan& other) const { return offset == other.offset && length == other.length; }
};

// The wrapper text as read. It knows its $UNIXNAME line, and fills itself in
// for a table entry.
struct WrapperText {
  std::vector<std::string> lines;  // $DATE and $TIME filled in
  // The slot of the last line that refers to $UNIXNAME, or -1.
  int UnixNameLine = -1;
  std::string currentdate;
  std::string currenttime;
  // By slot: where in the line the run's date and time were filled in, in
  // line order; none for a line given without them.
  std::vector<std::vector<TextSpan>> clockfields;

  // Line `slot` as written for `entry`: every macro filled in.
  std::string ExpandWrapperLine(std::size_t slot, const Convert& entry) const;
  // Every line as written for `entry`, filled in at the entry's first use.
  const std::vector<std::string>& ExpandedFor(const Convert& entry) const;
  // The lines of ExpandedFor(entry) one after the other, each newline made
  // CR LF: the bytes the work file is given for them.
  const std::string& WrittenFor(const Convert& entry) const;
  // Where the date and time stand in each line of ExpandedFor(entry), in
  // line order: the only text of them that another run writes otherwise.
  const std::vector<std::vector<TextSpan>>& ClockFieldsFor(const Convert& entry) const;
  // Line `slot` as written for `entry`, with where the date and time stand
  // in it (`clockfields`, as ClockFieldsFor) and, where asked, where each
  // $MSDOSNAME was filled in (`dosnames`), in line order.
  std::string ExpandWrapperLine(std::size_t slot, const Convert& entry, std::vector<TextSpan>* clockfields,
                                std::vector<TextSpan>* dosnames = nullptr) const;

 private:
  struct Expanded {
    std::string UnixName, DOSName;
    std::vector<std::string> lines;
    std::vector<std::vector<TextSpan>> clockfields;
    std::string written;
  };
  const Expanded& ExpandFor(const Convert& entry) const;
  // By entry; checked against its names, as a table read anew may put
  // another entry at the same place.
  mutable std::unordered_map<const Convert*, Expanded> expanded_;
};

// The wrapper text file `filename`, found as OpenSupportFile finds it; the
// date and time are the clock's at the load. Or why it could not be read:
// the file does not open, a read fails.
Result<WrapperText> ReadWrapperFile(std::string& filename, const host::PathParts& program);

// The clock's date as MM/DD/YYYY, and its time as "HH:MMam." in 12 hours.
std::string GetDate();
std::string GetTime();
