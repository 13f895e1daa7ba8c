// Knowing a line of an earlier run's wrap by its shape: a wrapper line
// filled in for a UNIX header, with the DOS header it named left free (and,
// where the caller asks, the date and time of that run too), compared as the
// wrap test compares: blanks, tabs and comments play no part, nor, with -i,
// letter case.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wrapper/wrapperfile.h"

// Whether a shape leaves the wrapper's $DATE and $TIME free, or holds them
// to this run's date and time.
enum class FreeClock { kNo, kYes };

// Whether a line's end (its newline, and a carriage return before it) is
// compared, or left aside: a file may have its line ends changed since.
enum class LineEnds { kCompared, kAside };

// What the free macros of one wrap stood for, as far as its lines have
// shown it. Each has one text wherever it stands in the wrap.
struct ShapeFound {
  std::optional<std::string> DOSName;
  std::optional<std::string> date;
  std::optional<std::string> time;
};

// One wrapper line filled in for a UNIX header, its free macros open.
class LineShape {
 public:
  LineShape(const WrapperText& wrapper, std::size_t slot, const std::string& unixname, FreeClock clock,
            bool ignorecase, LineEnds ends = LineEnds::kCompared);

  // Whether `input` is this line with some text in each free place, once
  // both are condensed (and, with `ignorecase`, upper-cased). A free macro
  // that `found` already holds must stand for that text here too (with
  // `ignorecase`, in any letter case); `found` takes what this line shows of
  // the others, each as the input spells it. `found` is left as it was when
  // the line does not match.
  bool Matches(std::string_view input, ShapeFound& found) const;

 private:
  // A run of the condensed line: text to be there as it stands, or the
  // place of a free macro (its number in `macros`).
  struct Piece {
    std::string text;
    int macro = -1;
  };
  // A free place in `line_`.
  struct Hole {
    TextSpan span;
    int macro = -1;
  };

  // Text for each macro by its number; none where it is not free.
  using Values = std::array<std::optional<std::string>, 4>;
  // `line_` with the values in the free places that have one.
  std::string Filled(const Values& values) const;

  std::vector<Piece> pieces_;
  std::string line_;  // filled in, with a stand-in in each free place
  std::vector<Hole> holes_;
  bool ignorecase_;
  LineEnds ends_;
};

// The shapes of every line of `wrapper`, slot by slot.
std::vector<LineShape> WrapperShapes(const WrapperText& wrapper, const std::string& unixname, FreeClock clock,
                                     bool ignorecase, LineEnds ends = LineEnds::kCompared);

// `line` without its end: the newline, and a carriage return before it.
std::string_view WithoutLineEnd(std::string_view line);
