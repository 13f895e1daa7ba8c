#include "rewrite/comments.h"


// Most text is code or comment: there the scan jumps to the next character
// that can change the state, and only the few characters around a
// comment's or a literal's ends are stepped through one by one. A backslash
// skipped in code or inside a block comment changes nothing: whether or not
// a newline follows it, the state stays.
void CommentScanner::ScanFrom(const char* p, const char* end) {
  while (p < end) {
    if (!splice_) {
      switch (state_) {
        case State::kCode:
          p = comments::FindCodeByte(p, end);
          if (p == end) return;
          if (p[0] == '/' && end - p >= 2 && p[1] == '*') {
            state_ = State::kBlock;
            p += 2;
            continue;
          }
          if (p[0] == '/' && end - p >= 2 && p[1] == '/') {
            state_ = State::kLineComment;
            p += 2;
            continue;
          }
          break;
        case State::kBlock:
          p = comments::FindFirstOf<'*', '*', '*'>(p, end);
          if (p == end) return;
          if (end - p >= 2 && p[1] == '/') {
            state_ = State::kCode;
            p += 2;
            continue;
          }
          break;
        case State::kLineComment: {
          // Only a newline ends it, and a backslash right before the
          // newline carries it on.
          const char* newline = comments::FindFirstOf<'\n', '\n', '\n'>(p, end);
          if (newline - p > 1) p = newline - 1;
          break;
        }
        // Up to the closing quote, a backslash, or the newline that ends a
        // literal left open.
        case State::kString:
          p = comments::FindFirstOf<'"', '\\', '\n'>(p, end);
          if (p == end) return;
          break;
        case State::kChar:
          p = comments::FindFirstOf<'\'', '\\', '\n'>(p, end);
          if (p == end) return;
          break;
        default:
          break;
      }
    }
    Step(*p);
    ++p;
  }
}

const char* CommentScanner::ReadSlowly(const char* at, const char* end) {
  while (at < end) {
    char c = *at++;
    Step(c);
    if (c == '\n' || RestingState() != Resting::kNone) break;
  }
  return at;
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
