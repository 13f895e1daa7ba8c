// The conversion differences file: UNIX header names and the DOS headers
// that serve them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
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
  // Each name's first entry, its slots open-addressed by a hash of the
  // name's length and first and last eight bytes: they tell header names
  // apart at a fraction of the cost of a hash over every byte.
  class Index {
   public:
    // Keeps `entry` for `name` where the name has none yet.
    void Add(std::string name, std::size_t entry);
    // The entry kept for `name`, or npos.
    std::size_t Find(std::string_view name) const;
    void Clear();

   private:
    struct Slot {
      std::uint64_t hash = 0;
      std::size_t name = 0;  // in names_, plus one; 0: free
    };
    static std::uint64_t Hash(std::string_view name);
    std::size_t Probe(std::uint64_t hash, std::string_view name) const;
    std::vector<Slot> slots_;  // a power of two of them, at most half taken
    std::vector<std::string> names_;
    std::vector<std::size_t> entries_;
  };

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
