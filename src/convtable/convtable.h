// The conversion differences file: UNIX header names and the DOS headers
// that serve them.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/failure.h"
#include "host/path.h"

struct Convert {
  std::string UnixName;
  std::string DOSName;
};

// The entries of the conversion differences file, in its order, with a
// look-up by UNIX name that every include line asks: by hash, not a walk
// over the entries. Read once, then only looked at.
class ConversionTable {
 public:
  ConversionTable() = default;
  ConversionTable(std::initializer_list<Convert> entries);

  void push_back(Convert entry);
  void clear();
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const Convert& operator[](std::size_t at) const { return entries_[at]; }
  std::vector<Convert>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Convert>::const_iterator end() const { return entries_.end(); }

  // The first entry whose UnixName is `name`, or nullptr. With `folded`
  // (-i), `name` is upper-cased already (UpperCase) and met by the first
  // entry whose UnixName upper-cased is the same.
  const Convert* Find(std::string_view name, bool folded) const;

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  using Index = std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>>;

  std::vector<Convert> entries_;
  // Each name's first entry, by the name as written and upper-cased.
  Index exact_;
  Index folded_;
};

// The table of the conversion differences file `filename`, found as
// OpenSupportFile finds it; or why it could not be read: the file does not
// open, a line is not valid, a read fails.
Result<ConversionTable> ReadConversionFile(std::string& filename, const host::PathParts& program);

// Parses one entry line of the file `filename`; a line that is not valid is
// a failure naming the line and the file.
Result<Convert> ProcessChangesLine(const std::string& line, int line_number, const std::string& filename);
