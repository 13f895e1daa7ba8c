// The comment state while a run of lines is walked: what the walk shows the
// pass ('#', for the directives, and the bytes that can change the comment
// state, which depend on the state), as host::blockwalk::WalkBlocks asks
// of its watcher.
#pragma once

#include <string>
#include <string_view>

#include "common/report.h"
#include "convtable/convtable.h"
#include "rewrite/comments.h"
#include "rewrite/directive.h"
#include "rewrite/includename.h"

struct LineWatch {
  // The pass's count of open conditionals, which the directive test moves.
  long& ifcount;
  // The comment state, held here while the run is read: the stores of
  // the copy cannot reach it.
  CommentScanner comments;
  const char* line = nullptr;  // the line last read from
  CommentScanner before;       // the comment state at its start
  bool hash = false;           // it holds a '#'
  // The state before the last byte Seen, for which Look's bits hold.
  CommentScanner looked;

  // With `table`, an include of a header it does not list (`folded`: -i)
  // is a plain line to the walk.
  const ConversionTable* table = nullptr;
  bool folded = false;

  LineWatch(long& count, const CommentScanner& state, const ConversionTable* listed = nullptr,
            bool fold = false)
      : ifcount(count), comments(state), table(listed), folded(fold) {}

  template <class Blocks>
  [[gnu::always_inline]] unsigned Look(const char* block) const {
    return comments.StateBytesOf<Blocks, '#'>(block);
  }
  // Look as a value of its own, with the state it depends on: the walk
  // holds it in registers over a run of blocks without a byte shown.
  template <class Blocks>
  struct Looking {
    CommentScanner scanner;
    [[gnu::always_inline]] unsigned operator()(const char* block) const {
      return scanner.StateBytesOf<Blocks, '#'>(block);
    }
  };
  template <class Blocks>
  [[gnu::always_inline]] Looking<Blocks> Looker() const {
    return Looking<Blocks>{comments};
  }
  template <class Blocks>
  [[gnu::always_inline]] unsigned LookAgain(const char* block, unsigned bits) const {
    return comments.SameState(looked) ? bits : Look<Blocks>(block);
  }
  template <class Blocks>
  [[gnu::always_inline]] const char* Seen(const char* at, const char* start, const char* limit) {
    if (start != line) {
      line = start;
      before = comments;
    }
    looked = comments;
    // A '#' changes no state the scanner rests in.
    if (*at == '#') {
      hash = true;
      if (comments.Rests()) return at + 1;
    }
    return comments.ReadFrom<Blocks>(at, limit);
  }
  // Only a line with a '#' may be a directive.
  [[gnu::always_inline]] bool WantsLineEnd() const { return hash; }
  bool LineEnds(std::string_view text) {
    hash = false;
    // An include line ends the run: the pass takes it on its own, from the
    // comment state at its start.
    std::size_t word = IncludeWordOrCount(text, before.InComment(), ifcount);
    return word == std::string_view::npos || GoesAsPlain(text, word);
  }
  // But for one the table does not list, which the pass would write as it
  // stands: it stays in the run where the comment state past it is the
  // same as the walk's (the pass reads no comment in its header name).
  [[gnu::noinline]] bool GoesAsPlain(std::string_view text, std::size_t word) const {
    if (table == nullptr) return false;
    IncludeName include = ReadIncludeName(text, word);
    bool listed = folded ? table->Find(UpperCase(std::string(include.name)), true) != nullptr
                         : table->Find(include.name, false) != nullptr;
    if (listed) return false;
    // A line that starts in a comment is read whole, as the walk read it.
    if (before.InComment()) return true;
    CommentScanner after = before;
    ScanAsInclude(after, text, include, before.InComment());
    return after.SameState(comments);
  }
  void Forget(const char* start) {
    if (start == line) comments = before;
  }
};
