/*
 * Tests SideFilePath through two helpers that each fix the side file kind. The cases check that
 * only the extension of the last component is cut, that WholeName keeps the whole name, and how
 * paths that fnsplit splits in its own ways come out.
 */
#include "common/sidefile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// With default Options the extension is cut, as in FOO.C giving FOO.bak.
std::string BackupPath(const std::string& path, Options options = {}) {
  return SideFilePath(path, SideFile::kBackup, options);
}
std::string WorkFilePath(const std::string& path, Options options = {}) {
  return SideFilePath(path, SideFile::kWorkFile, options);
}

// Only WholeName is set and every other option keeps its default, so the extension is appended
// after the whole name: FOO.C gives FOO.C.bak.
const Options kWholeName{.WholeName = true};

TEST(BackupPathTest, DriveDirectoryAndNameWithBak) {
  EXPECT_EQ(BackupPath("FOO.C"), "FOO.bak");
  EXPECT_EQ(BackupPath("Foo.c"), "Foo.bak");
  EXPECT_EQ(BackupPath("NAME"), "NAME.bak");
  EXPECT_EQ(BackupPath("src/Foo.H"), "src/Foo.bak");
  // A dot in a directory is no extension: only a dot at or after the start of the last component
  // counts, so NAME gets .bak appended.
  EXPECT_EQ(BackupPath("dir.x/NAME"), "dir.x/NAME.bak");
  // Only the last dot is cut: a.b.c keeps a.b.
  EXPECT_EQ(BackupPath("a.b.c"), "a.b.bak");
  EXPECT_EQ(BackupPath("C:\\SRC\\FOO.C"), "C:\\SRC\\FOO.bak");
}

TEST(BackupPathTest, WithWholeNameTheExtensionStays) {
  EXPECT_EQ(BackupPath("FOO.C", kWholeName), "FOO.C.bak");
  EXPECT_EQ(BackupPath("Foo.h", kWholeName), "Foo.h.bak");
  EXPECT_EQ(BackupPath("NAME", kWholeName), "NAME.bak");
  EXPECT_EQ(BackupPath("dir.x/a.b.c", kWholeName), "dir.x/a.b.c.bak");
  EXPECT_EQ(BackupPath("C:\\SRC\\FOO.C", kWholeName), "C:\\SRC\\FOO.C.bak");
}

TEST(WorkFilePathTest, DropsTheExtensionKeepsDirectoryAndSpelling) {
  EXPECT_EQ(WorkFilePath("Foo.c"), "Foo.cnv");
  EXPECT_EQ(WorkFilePath("src/Foo.C"), "src/Foo.cnv");
  EXPECT_EQ(WorkFilePath("NAME"), "NAME.cnv");
  EXPECT_EQ(WorkFilePath("a.b/NAME"), "a.b/NAME.cnv");
  EXPECT_EQ(WorkFilePath("x.tar.gz"), "x.tar.cnv");
  EXPECT_EQ(WorkFilePath("C:\\DIR\\FOO.H"), "C:\\DIR\\FOO.cnv");
}

TEST(WorkFilePathTest, WithWholeNameTheExtensionStays) {
  EXPECT_EQ(WorkFilePath("Foo.c", kWholeName), "Foo.c.cnv");
  EXPECT_EQ(WorkFilePath("src/Foo.H", kWholeName), "src/Foo.H.cnv");
  EXPECT_EQ(WorkFilePath("NAME", kWholeName), "NAME.cnv");
  EXPECT_EQ(WorkFilePath("x.tar.gz", kWholeName), "x.tar.gz.cnv");
}

// The side paths of paths that fnsplit takes apart in its own ways: a
// drive without a folder, a name that begins with a dot, leading blanks
// (dropped), a path that ends in "." or "..", none at all.
TEST(SideFilePathTest, PathsAsFnsplitSplitsThem) {
  // Each path is checked for both kinds, so the two extensions must split it alike; the "." and
  // ".." cases are rebuilt by fnmerge, which joins with a backslash.
  const struct {
    const char* path;
    const char* backup;
    const char* workfile;
  } cases[] = {
      {"C:FOO.C", "C:FOO.bak", "C:FOO.cnv"},
      {"C:.x", "C:.bak", "C:.cnv"},
      {".:x", ".:x.bak", ".:x.cnv"},
      {"/:a.b", "/:a.bak", "/:a.cnv"},
      {"sub/.hidden", "sub/.bak", "sub/.cnv"},
      {"sub.d\\x", "sub.d\\x.bak", "sub.d\\x.cnv"},
      {"  lead.c", "lead.bak", "lead.cnv"},
      {" sub/a.c", "sub/a.bak", "sub/a.cnv"},
      {"dir/.", "dir/.\\.bak", "dir/.\\.cnv"},
      {"..", "..\\.bak", "..\\.cnv"},
      {"", ".bak", ".cnv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(BackupPath(c.path), c.backup);
    EXPECT_EQ(WorkFilePath(c.path), c.workfile);
  }
}

}  // namespace
