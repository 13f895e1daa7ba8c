// Follows the comments of a C file through its lines as a C preprocessor
// reads them: block comments across lines, string and character literals
// (a "/*" inside one opens nothing), // comments, and backslash-newline,
// which joins two lines before any of these is recognised.
#pragma once

#include <cstddef>
#include <string_view>

class CommentScanner {
 public:
  // The text read so far ends inside a comment: a block comment, or a //
  // comment that a backslash-newline carries on to the next line.
  bool InComment() const {
    return state_ == State::kBlock || state_ == State::kBlockStar || state_ == State::kLineComment;
  }

  // Reads the next text of the file. A line may come in pieces, cut
  // anywhere: the state carries over, so a "/" at the end of one piece and
  // a "*" at the start of the next open a comment.
  void Scan(std::string_view text);

  // Back to the start of a file.
  void Reset() {
    state_ = State::kCode;
    splice_ = false;
  }

 private:
  enum class State : unsigned char {
    kCode,          // none of the others
    kSlash,         // a "/" in code, which may open a comment
    kBlock,         // inside /* */
    kBlockStar,     // a "*" inside /* */, which may close it
    kLineComment,   // inside //, up to a newline no backslash splices away
    kString,        // inside "..."
    kStringEscape,  // right after a backslash inside "..."
    kChar,          // inside '...'
    kCharEscape,    // right after a backslash inside '...'
  };

  std::size_t ScanCode(std::string_view text, std::size_t at);
  void Step(char c);

  State state_ = State::kCode;
  // The last character read was a backslash outside a literal: a newline
  // right after it joins the two lines, and the state stays as it was.
  bool splice_ = false;
};
