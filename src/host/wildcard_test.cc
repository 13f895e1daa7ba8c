#include "host/wildcard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace host {
namespace {

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(MatchesWildcardTest, FollowsTheDosRules) {
  const MatchCase cases[] = {
      // '?' is exactly one character.
      {"?.c", "a.c", true},
      {"?.c", "ab.c", false},
      {"?.c", ".c", false},
      {"f??.c", "foo.c", true},
      {"f??.c", "fo.c", false},
      {"foo.?", "foo.c", true},
      {"foo.?", "foo.", false},
      // '*' is any run, also an empty one, anywhere in the part.
      {"*.c", "foo.c", true},
      {"*.c", ".c", true},
      {"f*.c", "f.c", true},
      {"*o*.c", "xoy.c", true},
      {"*o*.c", "xy.c", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"*x", "abx", true},
      // Name and extension are matched separately at the name's last dot.
      {"*.C", "foo.c", true},
      {"*.C", "foo.cpp", false},
      {"*.C", "foo.c.orig", false},
      {"*.C", "foo", false},
      {"*.ORIG", "foo.c.orig", true},
      {"foo.c.*", "foo.c.orig", true},
      {"*.c*", "foo.cpp", true},
      {"foo*", "foo.c", true},     // no dot in the pattern: the whole name
      {"foo", "foo.c", false},
      {"*.", "foo", true},         // empty extension
      {"*.", "foo.c", false},
      // *.* and * match every name, with or without a dot.
      {"*.*", "foo.c", true},
      {"*.*", "foo", true},
      {"*.*", "foo.c.orig", true},
      {"*.*", ".profile", true},
      {"*", "foo", true},
      {"*", "foo.c.orig", true},
      // Letters compare without regard to case; other bytes as themselves.
      {"FOO.C", "foo.c", true},
      {"foo.c", "FOO.C", true},
      {"F?O.*", "fXo.h", true},
      {"[a].c", "[A].c", true},
      {"_.c", "?.c", false},
      {"\xe9.c", "\xc9.c", false},
      // Characters that mean something elsewhere are literal here.
      {"[ab].c", "a.c", false},
      {"a+b.c", "a+b.c", true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches)
        << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
  }
}

TEST(MatchesWildcardTest, ManyStarsOnALongNameDoNotBlowUp) {
  // A naive backtracking matcher takes exponential time here.
  std::string name(4000, 'a');
  EXPECT_FALSE(MatchesWildcard("*a*a*a*a*a*a*a*a*a*a*a*b", name));
  EXPECT_TRUE(MatchesWildcard("*a*a*a*a*a*a*a*a*a*a*a*", name));
}

TEST(SearchOrderTest, SortsByUpperCasedNameThenBySpelling) {
  std::vector<std::string> names = {"b.c", "_x.c", "a.c", "Z.c", "B.C", "A.c", "a.C", "ab.c", "a", "1.c"};
  std::sort(names.begin(), names.end(), SearchOrderLess);
  // Upper-cased, '_' sorts after every letter; equal names keep byte order of their spelling.
  const std::vector<std::string> expected = {"1.c", "a", "A.c", "a.C", "a.c", "ab.c", "B.C", "b.c", "Z.c", "_x.c"};
  EXPECT_EQ(names, expected);
}

// Bytes beyond ASCII compare as unsigned, after every ASCII character, and
// a name sorts before the longer names it begins.
TEST(SearchOrderTest, ComparesBytesBeyondAsciiAsUnsigned) {
  std::vector<std::string> names = {"\xe9.c", "_x.c", "\xc9.c", "z.c", "a.c.bak", "A.C", "a.c"};
  std::sort(names.begin(), names.end(), SearchOrderLess);
  const std::vector<std::string> expected = {"A.C", "a.c", "a.c.bak", "z.c", "_x.c", "\xc9.c", "\xe9.c"};
  EXPECT_EQ(names, expected);
}

TEST(SearchOrderTest, IsAStrictWeakOrder) {
  EXPECT_FALSE(SearchOrderLess("a.c", "a.c"));
  EXPECT_TRUE(SearchOrderLess("A.c", "a.c"));
  EXPECT_FALSE(SearchOrderLess("a.c", "A.c"));
}

TEST(AsciiUpperTest, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(AsciiUpper(std::string("az_AZ09.c\xe9\x7f", 11)), std::string("AZ_AZ09.C\xe9\x7f", 11));
  EXPECT_TRUE(EqualsIgnoringCase("Src/Foo.C", "SRC/foo.c"));
  EXPECT_FALSE(EqualsIgnoringCase("foo.c", "foo.c "));
  EXPECT_FALSE(EqualsIgnoringCase("_", "?"));
}

}  // namespace
}  // namespace host
