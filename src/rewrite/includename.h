// The header an include line names, read as the pass reads it: by the
// include handler, and by the walk over plain lines, which lets an include
// of a header the table does not list go by as a plain line.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "common/whitespace.h"
#include "rewrite/comments.h"

namespace includename {

// A letter, a digit, or one of the twenty other characters a DOS or UNIX
// path may hold: one load for each byte of a header name.
constexpr std::array<bool, 256> kFileNameBytes = [] {
  std::array<bool, 256> bytes{};
  for (int c = 'A'; c <= 'Z'; ++c) bytes[static_cast<std::size_t>(c)] = true;
  for (int c = 'a'; c <= 'z'; ++c) bytes[static_cast<std::size_t>(c)] = true;
  for (int c = '0'; c <= '9'; ++c) bytes[static_cast<std::size_t>(c)] = true;
  for (char c : std::string_view("_^$~!#%&-{}()@'`./\\:")) bytes[static_cast<unsigned char>(c)] = true;
  return bytes;
}();

}  // namespace includename

// 1 when c may stand in a header name: a letter, a digit, or one of the
// twenty other characters a DOS or UNIX path may hold. It tests one
// character, not a name.
inline int IsFileName(char c) { return includename::kFileNameBytes[static_cast<unsigned char>(c)] ? 1 : 0; }

struct IncludeName {
  std::size_t opener = 0;  // where the opening delimiter stands, whatever it is
  char open = '\0';        // it, or '\0' where the line ends first
  std::string_view name;   // the header name as written
  // Just past the include's closing delimiter, or past the character that
  // ended the header name where none follows it.
  std::size_t offset = 0;
  // Where the closing delimiter stands, searched from the name on; npos
  // where there is none (or no delimiter opened the name).
  std::size_t close_at = std::string_view::npos;
};

// The include line `line`'s header, its word "include" at `word_start`.
inline IncludeName ReadIncludeName(std::string_view line, std::size_t word_start) {
  IncludeName include;
  std::size_t q = SkipWhiteSpace(line, word_start + 7);
  include.opener = q;
  include.open = q < line.size() ? line[q] : '\0';
  if (q < line.size()) ++q;
  std::size_t name_start = q;
  while (q < line.size() && IsFileName(line[q])) ++q;
  include.name = line.substr(name_start, q - name_start);
  // Blanks between the name and its closing delimiter belong to the
  // include: only what follows the delimiter is the line's tail.
  char close = include.open == '<' ? '>' : include.open == '"' ? '"' : '\0';
  include.offset = q + 1;
  if (close != '\0') {
    std::size_t at = SkipWhiteSpace(line, q);
    // No byte of the name and no blank is a closer: the first closer from
    // the name on is that one where it stands there.
    if (at < line.size() && line[at] == close) {
      include.offset = at + 1;
      include.close_at = at;
    } else {
      include.close_at = line.find(close, name_start);
    }
  }
  return include;
}

// The comment state through an include line: the header name is no string
// literal and no comment opens in it (<sys/*.h>), so the text between the
// delimiters is passed over, but in a line that starts inside a comment.
inline void ScanAsInclude(CommentScanner& comments, std::string_view line, const IncludeName& include,
                            bool commented) {
  if (commented || include.close_at == std::string_view::npos) {
    comments.Scan(line);
    return;
  }
  comments.Scan(line.substr(0, include.opener));
  comments.Scan(line.substr(include.close_at + 1));
}
