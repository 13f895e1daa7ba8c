// The lines of an earlier run's wrap below the include it wraps, checked one
// by one as the pass reads on: the wrapper lines below the $UNIXNAME line,
// filled in for the include's UNIX header and the DOS header the lines above
// it named. Known as the wrap test knows the lines above: blanks, tabs and
// comments play no part, nor, with -i, letter case; the date and time of
// that run are free, one text each within the wrap.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rewrite/wrapshape.h"
#include "wrapper/wrapperfile.h"

class LinesBelowWrap {
 public:
  enum class Step {
    kMore,      // the line is the next one of the wrap; more are to come
    kAll,       // it is the wrap's last line
    kNotThere,  // it is not the wrap's next line: the line is not taken
  };

  // `dosname` as the lines above spelled it; none where they do not show
  // it, and the first line below that shows it tells it.
  LinesBelowWrap(const WrapperText& wrapper, const std::string& unixname, const std::optional<std::string>& dosname,
                 bool ignorecase);

  // Whether every line below has been taken; so at once where the wrapper
  // has none below its $UNIXNAME line.
  bool All() const { return taken_.size() == shapes_.size(); }
  // The next input line, as the pass reads it.
  Step Take(std::string_view line);
  // The lines taken so far, as read.
  const std::vector<std::string>& Taken() const { return taken_; }
  // The DOS header the wrap is for, as far as its lines have shown it.
  const std::optional<std::string>& DosName() const { return found_.DOSName; }

 private:
  std::vector<LineShape> shapes_;
  ShapeFound found_;
  std::vector<std::string> taken_;
};

// Whether the wrapper's lines show the DOS header only below the $UNIXNAME
// line, where the wrap test, which reads the lines above, cannot tell which
// DOS header an earlier wrap was for: no line above shows it once
// condensed, and one below does.
bool DosNameShowsOnlyBelow(const WrapperText& wrapper);
