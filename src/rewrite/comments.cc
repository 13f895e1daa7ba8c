#include "rewrite/comments.h"

#include <cstring>

namespace {

// The first `c` at or after `from` in `text`, else text.size().
std::size_t Find(std::string_view text, std::size_t from, char c) {
  const void* found = std::memchr(text.data() + from, c, text.size() - from);
  return found == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
}

}  // namespace

// Most text is code or comment: there the scan jumps, as memchr does, to the
// next character that can change the state, and only the few characters
// around a comment's or a literal's ends are stepped through one by one.
// A backslash skipped in code or inside a block comment changes nothing:
// whether or not a newline follows it, the state stays.
void CommentScanner::Scan(std::string_view text) {
  const std::size_t n = text.size();
  // In code: where the next "/", '"' and "'" are, each found once and again
  // only when the scan has passed it.
  std::size_t slash = 0, quote = 0, apostrophe = 0;
  bool found_any = false;
  std::size_t i = 0;
  while (i < n) {
    if (!splice_) {
      if (state_ == State::kCode) {
        if (!found_any || slash < i) slash = Find(text, i, '/');
        if (!found_any || quote < i) quote = Find(text, i, '"');
        if (!found_any || apostrophe < i) apostrophe = Find(text, i, '\'');
        found_any = true;
        i = slash < quote ? slash : quote;
        if (apostrophe < i) i = apostrophe;
        if (i == n) return;
      } else if (state_ == State::kBlock) {
        i = Find(text, i, '*');
        if (i == n) return;
      } else if (state_ == State::kLineComment) {
        // Up to the character before the newline: a backslash there joins
        // the next line to the comment.
        std::size_t end = Find(text, i, '\n');
        if (end > i + 1) i = end - 1;
      }
    }
    Step(text[i]);
    ++i;
  }
}

void CommentScanner::Step(char c) {
  if (splice_) {
    splice_ = false;
    if (c == '\n') return;  // the two lines are one: the state goes on
    // The backslash was a character of the text after all.
    switch (state_) {
      case State::kSlash:
        state_ = State::kCode;
        break;
      case State::kBlockStar:
        state_ = State::kBlock;
        break;
      case State::kString:
        state_ = State::kStringEscape;
        break;
      case State::kStringEscape:
        state_ = State::kString;
        break;
      case State::kChar:
        state_ = State::kCharEscape;
        break;
      case State::kCharEscape:
        state_ = State::kChar;
        break;
      default:
        break;
    }
  }
  if (c == '\\') {
    splice_ = true;
    return;
  }
  switch (state_) {
    case State::kCode:
      if (c == '/') {
        state_ = State::kSlash;
      } else if (c == '"') {
        state_ = State::kString;
      } else if (c == '\'') {
        state_ = State::kChar;
      }
      break;
    case State::kSlash:
      if (c == '*') {
        state_ = State::kBlock;
      } else if (c == '/') {
        state_ = State::kLineComment;
      } else {
        state_ = State::kCode;
        Step(c);  // a '"' or "'" right after the "/" opens a literal
      }
      break;
    case State::kBlock:
      if (c == '*') state_ = State::kBlockStar;
      break;
    case State::kBlockStar:
      if (c == '/') {
        state_ = State::kCode;
      } else if (c != '*') {
        state_ = State::kBlock;
      }
      break;
    case State::kLineComment:
      if (c == '\n') state_ = State::kCode;
      break;
    case State::kString:
      // A literal left open ends with its line, as the preprocessor ends it.
      if (c == '"' || c == '\n') state_ = State::kCode;
      break;
    case State::kChar:
      if (c == '\'' || c == '\n') state_ = State::kCode;
      break;
    case State::kStringEscape:
      state_ = State::kString;
      break;
    case State::kCharEscape:
      state_ = State::kChar;
      break;
  }
}
