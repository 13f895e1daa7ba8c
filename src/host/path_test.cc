/*
 * Tests for the DOS-style path split and merge, and for the faster helpers built beside them.
 * Table cases pin down fnsplit's cuts and fnmerge's joins, round trips check that the two undo
 * each other, and PathKey cases check which spellings of a path share a key. The last three tests
 * run one shared list of edge paths through LastSeparator, ExtensionOf and SplitsBackWhole. Each
 * must answer exactly as find_last_of or fnsplit does on the same input.
 */
#include "host/path.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace host {

// Placed in namespace host so that EXPECT_EQ finds this equality, and gtest finds PrintTo, through
// argument-dependent lookup on PathParts.
bool operator==(const PathParts& a, const PathParts& b) {
  return a.drive == b.drive && a.dir == b.dir && a.name == b.name && a.ext == b.ext;
}

void PrintTo(const PathParts& p, std::ostream* os) {
  *os << "{drive=\"" << p.drive << "\" dir=\"" << p.dir << "\" name=\"" << p.name << "\" ext=\"" << p.ext << "\"}";
}

namespace {

struct SplitCase {
  const char* path;
  PathParts expected;
};

const std::string kLongName(120, 'n');
// 90 + 1 + 70 + 1 = 162 bytes, mixing both separators and far beyond an 8.3 name.
const std::string kLongDir = std::string(90, 'd') + "\\" + std::string(70, 'e') + "/";

TEST(FnsplitTest, SplitsIntoDriveDirectoryNameAndExtension) {
  // "ab:c" has its colon at index 2, so no drive is taken. ".profile" has its only dot at 0, so
  // all of it is the extension. A last component of "." or ".." is folded into dir.
  const SplitCase cases[] = {
      {"", {"", "", "", ""}},
      {"   ", {"", "", "", ""}},
      {"foo.c", {"", "", "foo", ".c"}},
      {"  foo.c", {"", "", "foo", ".c"}},
      {"C:foo.c", {"C:", "", "foo", ".c"}},
      {"  c:\\dir\\sub\\foo.c", {"c:", "\\dir\\sub\\", "foo", ".c"}},
      {"C:", {"C:", "", "", ""}},
      {"ab:c", {"", "", "ab:c", ""}},  // a colon elsewhere is no drive
      {"src/foo.c", {"", "src/", "foo", ".c"}},
      {"/abs/path/x.h", {"", "/abs/path/", "x", ".h"}},
      {"a\\b/c\\d.e", {"", "a\\b/c\\", "d", ".e"}},
      {"src/", {"", "src/", "", ""}},
      {"dir.x/name", {"", "dir.x/", "name", ""}},  // a dot in a directory is no extension
      {"foo.tar.gz", {"", "", "foo.tar", ".gz"}},
      {"foo.", {"", "", "foo", "."}},
      {".profile", {"", "", "", ".profile"}},
      {".", {"", ".", "", ""}},
      {"..", {"", "..", "", ""}},
      {"src/..", {"", "src/..", "", ""}},
      {"C:..\\.", {"C:", "..\\.", "", ""}},
      {"README", {"", "", "README", ""}},
      {"averyverylongname.extension", {"", "", "averyverylongname", ".extension"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(fnsplit(c.path), c.expected) << "path \"" << c.path << "\"";
  }
}

TEST(FnsplitTest, CutsNothingFromLongPaths) {
  std::string path = "X:" + kLongDir + kLongName + "." + kLongName;
  PathParts expected{"X:", kLongDir, kLongName, "." + kLongName};
  EXPECT_EQ(fnsplit(path), expected);
}

struct MergeCase {
  PathParts parts;
  const char* expected;
};

// Only the drive's first character is used, always followed by ':'. A dir not ending in a
// separator gets '\', so "a/b" with "cnv" gives "a/b\.cnv".
TEST(FnmergeTest, JoinsPartsAddingSeparatorAndDot) {
  const MergeCase cases[] = {
      {{"", "", "", ""}, ""},
      {{"", "", "foo", ".c"}, "foo.c"},
      {{"", "", "foo", "c"}, "foo.c"},    // dot put before the extension
      {{"", "", "foo", "."}, "foo."},     // extension that is only a dot
      {{"", "src", "foo", ".c"}, "src\\foo.c"},   // '\' added
      {{"", "src/", "foo", ".c"}, "src/foo.c"},   // ends in '/': nothing added
      {{"", "src\\", "foo", ".c"}, "src\\foo.c"}, // ends in '\': nothing added
      {{"C:", "", "foo", ".c"}, "C:foo.c"},
      {{"c", "dir", "x", ""}, "c:dir\\x"},        // drive letter and a colon
      {{"D:xyz", "", "x", ""}, "D:x"},            // only the drive's first character
      {{"", "..", "", ""}, "..\\"},
      {{"", "", "", ".bak"}, ".bak"},
      {{"", "a/b", "", "cnv"}, "a/b\\.cnv"},
  };
  for (const MergeCase& c : cases) {
    EXPECT_EQ(fnmerge(c.parts), c.expected);
  }
}

// None of these paths begins with a blank: fnsplit drops leading blanks, so such a path could not
// come back unchanged.
TEST(FnmergeTest, ReassemblesWhatFnsplitTookApart) {
  const std::string paths[] = {
      "foo.c", "C:foo.c", "c:\\dir\\sub\\foo.c", "src/foo.c", "a\\b/c.d", "dir.x/name", "foo.tar.gz",
      "/abs/x.h", "C:" + kLongDir + kLongName + ".c" + kLongName,
  };
  for (const std::string& path : paths) {
    EXPECT_EQ(fnmerge(fnsplit(path)), path);
  }
}

TEST(FnmergeTest, ReplacingTheExtensionKeepsTheStemAsSpelled) {
  // How work files and backups are named from an input's path.
  PathParts parts = fnsplit("Sub.Dir/Foo.Bar.c");
  // Only the part from the last dot of the last component is replaced, so the dots in "Sub.Dir"
  // and "Foo.Bar" stay.
  parts.ext = ".cnv";
  EXPECT_EQ(fnmerge(parts), "Sub.Dir/Foo.Bar.cnv");
}

// Empty components and "." are dropped: "sub\.\a.c" and "sub//a.c" both become "sub/a.c". A
// leading separator is kept as one '/', so "//tmp/a.c" is "/tmp/a.c", while "C:/a.c" stays apart
// from "C:a.c".
TEST(PathKeyTest, PathsThatNameOneFileShareTheirKey) {
  struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"a.c", "./a.c", true},
      {"sub/a.c", "sub//a.c", true},
      {"sub/a.c", "sub\\.\\a.c", true},
      {"sub/./a.c", "./sub/a.c", true},
      {"/tmp/a.c", "//tmp/a.c", true},
      {"C:a.c", "C:./a.c", true},
      {"a.c", "b.c", false},
      {"sub/a.c", "a.c", false},
      {"/a.c", "a.c", false},
      {"C:a.c", "C:/a.c", false},
      {"../a.c", "a.c", false},
      {"a.bak", "a.c", false},
      {"sub/./.c", "sub/.c", true},  // a name beginning with a dot is no "."
      {"sub/../a.c", "a.c", false},   // ".." is kept as it is
  };
  Context context;
  for (const auto& c : cases) EXPECT_EQ(PathKey(context, c.a) == PathKey(context, c.b), c.same) << c.a << " vs " << c.b;
}


// The paths fnsplit is given in a run, with the edges of each of its cuts:
// drives, dots, blanks, "." and "..", separators of both kinds, long names.
const char* const kSplitPaths[] = {
    "",          " ",         "   ",        "a",           "a.c",         "A.C.BAK",     ".c",
    ".",         "..",        "...",        "a.",          "dir/",        "dir/.",       "dir/..",
    "dir\\..",   "dir/.c",    "dir.x/a",    "dir.x/a.c",   "a/b\\c.d",    "a\\b/c.d",    "/",
    "\\",        "/a.c",      "C:",         "C:a.c",       "C:.c",        "C:\\",        "C:\\x.y\\z",
    "C:..",      ".:",        " .:",        ".:a.c",       "x:y:z.c",     " a.c",        "  C:x.c",
    " dir/ a.c", "a b.c d",   "a.c ",       "f.c.cnv",     "SUB/f.C",     "../up.h",     "./a.c",
    "a..c",      "dir./",     "dir/a.c/",   "a/.bak",      ":a.c",        "C:/x/./y.c",  "ümlaut/ä.ö",
};

std::vector<std::string> SplitPaths() {
  std::vector<std::string> paths(std::begin(kSplitPaths), std::end(kSplitPaths));
  // A 501-byte name with a 200-byte extension, and a 100-byte folder ahead of a 300-byte name.
  paths.push_back(std::string(300, 'n') + "." + std::string(200, 'e'));
  paths.push_back(std::string(100, 'd') + "/" + std::string(300, 'n') + ".c");
  return paths;
}

TEST(PathCutsTest, LastSeparatorIsFindLastOf) {
  for (const std::string& path : SplitPaths()) {
    // The expected value is npos where a path holds no separator, as for "" or "a.c".
    EXPECT_EQ(host::LastSeparator(path), path.find_last_of("\\/")) << '"' << path << '"';
  }
}

TEST(PathCutsTest, ExtensionOfIsFnsplitsExtension) {
  for (const std::string& path : SplitPaths()) {
    EXPECT_EQ(host::ExtensionOf(path), host::fnsplit(path).ext) << '"' << path << '"';
  }
}

// Each path split by fnsplit as a specification, with each name joined to
// it: the answer is the one fnsplit gives the joined path.
TEST(PathCutsTest, SplitsBackWholeAsFnsplitSplitsTheJoinedPath) {
  std::vector<host::PathParts> specs;
  for (const char* spec : {"", "*.c", "sub/*.c", "C:*.c", "C:sub\\*.c", "/", "dir/..", "x", "C:", ".:"}) {
    specs.push_back(host::fnsplit(spec));
  }
  for (const host::PathParts& spec : specs) {
    for (const std::string& name : SplitPaths()) {
      host::PathParts joined = host::fnsplit(spec.drive + spec.dir + name);
      // For the spec "sub/" and the name " a.c", fnsplit keeps the blank inside the name, so the
      // name splits back whole. With the empty spec, the leading blank is dropped and the name
      // does not split back whole.
      bool whole = joined.drive == spec.drive && joined.dir == spec.dir && joined.name + joined.ext == name;
      EXPECT_EQ(host::SplitsBackWhole(spec, name), whole)
          << '"' << spec.drive << '|' << spec.dir << "\" + \"" << name << '"';
    }
  }
}

}  // namespace
}  // namespace host
