/*
 * Matches file names against DOS wildcard patterns, compares ASCII letters without regard to case,
 * and orders names as a directory search yields them. GlobMatch does the '?' and '*' matching on
 * one part of a name. MatchesAtLastDot splits pattern and name at their last dots and matches the
 * two parts separately. Both run over byte strings and over UTF-32 strings alike.
 */
#include "host/wildcard.h"

#include <algorithm>
#include <cstddef>

namespace host {

namespace {

template <typename Char>
Char UpperChar(Char c) {
  // Only 'a' to 'z' change; a byte above 0x7F stays as it is, also where char is signed.
  return (c >= 'a' && c <= 'z') ? static_cast<Char>(c - 'a' + 'A') : c;
}

// Iterative glob with one backtrack point: linear in practice, never exponential.
template <typename Text>
bool GlobMatch(const Text& pattern, const Text& text) {
  std::size_t p = 0, t = 0;
  std::size_t star = Text::npos, resume = 0;
  while (t < text.size()) {
    // Remembers the latest star and the text position it began absorbing at, for backtracking.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || UpperChar(pattern[p]) == UpperChar(text[t]))) {
      ++p;
      ++t;
    } else if (star != Text::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

template <typename Text>
void SplitAtLastDot(const Text& text, Text& base, Text& ext) {
  std::size_t dot = text.rfind('.');
  if (dot == Text::npos) {
    base = text;
    ext.clear();
  } else {
    base = text.substr(0, dot);
    ext = text.substr(dot + 1);
  }
}

template <typename Text>
bool MatchesAtLastDot(const Text& pattern, const Text& name) {
  // Without a dot the whole name is matched, so "foo*" matches "foo.c".
  if (pattern.find('.') == Text::npos) return GlobMatch(pattern, name);
  Text pattern_base, pattern_ext, name_base, name_ext;
  SplitAtLastDot(pattern, pattern_base, pattern_ext);
  SplitAtLastDot(name, name_base, name_ext);
  // A name without a dot has an empty extension, which the "*" of "*.*" still matches.
  return GlobMatch(pattern_base, name_base) && GlobMatch(pattern_ext, name_ext);
}

}  // namespace

bool MatchesWildcard(const std::string& pattern, const std::string& name) { return MatchesAtLastDot(pattern, name); }

bool MatchesWildcard(const std::u32string& pattern, const std::u32string& name) {
  return MatchesAtLastDot(pattern, name);
}

std::string AsciiUpper(std::string text) {
  for (char& c : text) c = UpperChar(c);
  return text;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return true;
}

// Compared in place, byte by byte as std::string compares (unsigned): a
// sort of the listing calls it for every pair it weighs.
bool SearchOrderLess(const std::string& a, const std::string& b) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    auto upper_a = static_cast<unsigned char>(UpperChar(a[i]));
    auto upper_b = static_cast<unsigned char>(UpperChar(b[i]));
    if (upper_a != upper_b) return upper_a < upper_b;
  }
  // Where one upper-cased name begins the other, the shorter sorts first: "a.c" before "a.c.bak".
  if (a.size() != b.size()) return a.size() < b.size();
  // Reached only for names equal when upper-cased; then spelling decides by bytes, so "A.c" sorts
  // before "a.c".
  return a < b;
}

bool HasWildcard(const std::string& pattern) { return pattern.find_first_of("?*") != std::string::npos; }

void KeepOneSpelling(std::vector<std::string>& matches, const std::string& name) {
  // With no match or a single one, there is nothing to choose between.
  if (matches.size() < 2) return;
  auto exact = std::find(matches.begin(), matches.end(), name);
  // The fallback uses std::string's plain byte order, not SearchOrderLess.
  std::string chosen = exact != matches.end() ? *exact : *std::min_element(matches.begin(), matches.end());
  matches.assign(1, chosen);
}

}  // namespace host
