#include "common/filenames.h"

#include <gtest/gtest.h>

#include <string>

#include "common/report.h"
#include "common/sidefile.h"
#include "hostfake/memory_filesystem.h"
#include "host/path.h"

namespace {

// A side file's path as the messages showed it before a file's names were
// worked out once: the path's letters upper-cased, the extension the
// program gave it as spelled.
std::string ShownSideFile(const std::string& path) {
  host::PathParts parts = host::fnsplit(ShownName(path));
  parts.ext = ShownAsSpelled(host::fnsplit(path).ext);
  return host::fnmerge(parts);
}

// Paths a listing gives (never one beginning with a blank, which splits
// back otherwise), with -b and without.
TEST(FileNamesTest, EachNameAsTheRunWorkedItOutWhereItNeededIt) {
  hostfake::MemoryFileSystem files;
  for (bool whole_name : {false, true}) {
    Options options;
    options.WholeName = whole_name;
    Options other = options;
    other.WholeName = !whole_name;
    for (const std::string path : {"Foo.c", "sub/Foo.H", "sub.d/NAME", "a.b.c", "Foo.", "C:x.c", "C:\\SRC\\FOO.C",
                                   "./ lead.c", "sub/.hidden", "line\nbreak.c", "tab\t.c\x7f", "\xc3\xa9t\xc3\xa9.c"}) {
      SCOPED_TRACE(path + (whole_name ? " -b" : ""));
      FileNames names(path, options, files);
      host::PathParts parts = host::fnsplit(path);
      EXPECT_EQ(names.path, path);
      EXPECT_EQ(names.folder, parts.drive + parts.dir);
      EXPECT_EQ(names.name, parts.name);
      EXPECT_EQ(names.ext, parts.ext);
      EXPECT_EQ(names.shown, ShownName(path));
      EXPECT_EQ(names.workfile, SideFilePath(path, SideFile::kWorkFile, options));
      EXPECT_EQ(names.backup, SideFilePath(path, SideFile::kBackup, options));
      EXPECT_EQ(names.otherbackup, SideFilePath(path, SideFile::kBackup, other));
      // Both ways the messages showed a side file come out the same.
      EXPECT_EQ(names.shownworkfile, ShownSideFile(names.workfile));
      EXPECT_EQ(names.shownworkfile, SideFilePath(ShownName(path), SideFile::kWorkFile, options));
      EXPECT_EQ(names.shownbackup, ShownSideFile(names.backup));
      EXPECT_EQ(names.shownbackup, SideFilePath(ShownName(path), SideFile::kBackup, options));
      EXPECT_EQ(names.backupkey, files.PathKey(names.backup));
    }
  }
}

TEST(FileNamesTest, ShownUpperCasedButForTheExtensionsTheProgramGives) {
  hostfake::MemoryFileSystem files;
  FileNames names("sub/Foo.c", Options{}, files);
  EXPECT_EQ(names.shown, "SUB/FOO.C");
  EXPECT_EQ(names.shownworkfile, "SUB/FOO.cnv");
  EXPECT_EQ(names.shownbackup, "SUB/FOO.bak");
  EXPECT_EQ(names.otherbackup, "sub/Foo.c.bak");
  FileNames whole("sub/Foo.c", Options{.WholeName = true}, files);
  EXPECT_EQ(whole.shownworkfile, "SUB/FOO.C.cnv");
  EXPECT_EQ(whole.shownbackup, "SUB/FOO.C.bak");
  EXPECT_EQ(whole.otherbackup, "sub/Foo.bak");
}

}  // namespace
