#include "common/sidefile.h"

#include <gtest/gtest.h>

#include <string>

#include "common/runstate.h"

namespace {

std::string BackupPath(const std::string& path) { return SideFilePath(path, SideFile::kBackup, run.options); }
std::string WorkFilePath(const std::string& path) { return SideFilePath(path, SideFile::kWorkFile, run.options); }

TEST(BackupPathTest, DriveDirectoryAndNameWithBak) {
  EXPECT_EQ(BackupPath("FOO.C"), "FOO.bak");
  EXPECT_EQ(BackupPath("Foo.c"), "Foo.bak");
  EXPECT_EQ(BackupPath("NAME"), "NAME.bak");
  EXPECT_EQ(BackupPath("src/Foo.H"), "src/Foo.bak");
  EXPECT_EQ(BackupPath("dir.x/NAME"), "dir.x/NAME.bak");
  EXPECT_EQ(BackupPath("a.b.c"), "a.b.bak");
  EXPECT_EQ(BackupPath("C:\\SRC\\FOO.C"), "C:\\SRC\\FOO.bak");
}

TEST(BackupPathTest, WithWholeNameTheExtensionStays) {
  ResetRunState();
  run.options.WholeName = 1;
  EXPECT_EQ(BackupPath("FOO.C"), "FOO.C.bak");
  EXPECT_EQ(BackupPath("Foo.h"), "Foo.h.bak");
  EXPECT_EQ(BackupPath("NAME"), "NAME.bak");
  EXPECT_EQ(BackupPath("dir.x/a.b.c"), "dir.x/a.b.c.bak");
  EXPECT_EQ(BackupPath("C:\\SRC\\FOO.C"), "C:\\SRC\\FOO.C.bak");
  ResetRunState();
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
  ResetRunState();
  run.options.WholeName = 1;
  EXPECT_EQ(WorkFilePath("Foo.c"), "Foo.c.cnv");
  EXPECT_EQ(WorkFilePath("src/Foo.H"), "src/Foo.H.cnv");
  EXPECT_EQ(WorkFilePath("NAME"), "NAME.cnv");
  EXPECT_EQ(WorkFilePath("x.tar.gz"), "x.tar.gz.cnv");
  ResetRunState();
}

}  // namespace
