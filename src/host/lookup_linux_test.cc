// Names looked up without regard to letter case on Linux.
#include "host/internal/host_linux_test.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;
using namespace std::string_literals;

// A name as the program would be given it, and the path FindExisting must find relative to the
// test's root. It is nothing where no entry may be found: a drive, a missing component, a file
// used as a folder, or the empty name.
struct LookupCase {
  std::string name;
  std::optional<std::string> on_disk;
};

// The last check reads each found file's first line and expects its path relative to root_, so
// every file written here must hold its own relative path.
TEST_F(HostTest, FindsAndOpensNamesWithoutRegardToCase) {
  WriteSelfNamed({"src/foo.c", "Mixed/Sub/Bar.H", "dup/Foo.c", "dup/foo.c", "Twin/a.c", "twin/a.c"});
  // Byte order decides between spellings: "DUP/FOO.C" gets "dup" as the only folder match, then
  // "Foo.c" before "foo.c" since 'F' (0x46) sorts below 'f' (0x66). In the same way, "TWIN/A.C"
  // takes "Twin" over "twin".
  const LookupCase cases[] = {
      {"src/foo.c", "src/foo.c"},
      {"SRC/FOO.C", "src/foo.c"},
      {"Src\\Foo.C", "src/foo.c"},
      {"SRC\\FOO.C", "src/foo.c"},
      {"./SRC/../src/FOO.c", "src/foo.c"},
      {"MIXED/SUB/BAR.H", "Mixed/Sub/Bar.H"},
      {"mixed\\sub/bar.h", "Mixed/Sub/Bar.H"},
      {root_ + "/SRC/FOO.C", root_ + "/src/foo.c"},
      // Names that differ only in case: the exact spelling, else the first in byte order.
      {"dup/foo.c", "dup/foo.c"},
      {"dup/Foo.c", "dup/Foo.c"},
      {"DUP/FOO.C", "dup/Foo.c"},
      {"dup/fOO.c", "dup/Foo.c"},
      {"twin/A.C", "twin/a.c"},
      {"TWIN/A.C", "Twin/a.c"},
      // A drive names nothing here.
      {"C:src/foo.c", std::nullopt},
      {"c:\\SRC\\FOO.C", std::nullopt},
      {"C:" + root_ + "/src/foo.c", std::nullopt},
      {"src/bar.c", std::nullopt},
      {"nodir/foo.c", std::nullopt},
      {"src/foo.c/x", std::nullopt},
      {"", std::nullopt},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE("name \"" + c.name + "\"");
    std::optional<std::string> found = FindExisting(c.name);
    // Opening for reading must agree with FindExisting: where no entry is found, no stream is
    // opened.
    std::unique_ptr<TextStream> stream = TextStream::OpenForReading(c.name);
    if (!c.on_disk) {
      // The message after << is built only when the expectation fails, that is when found holds a
      // value, so the dereference never meets an empty optional.
      EXPECT_FALSE(found.has_value()) << *found;
      EXPECT_EQ(stream, nullptr);
      continue;
    }
    ASSERT_TRUE(found.has_value());
    // The walk keeps "." and ".." as spelled: "./SRC/../src/FOO.c" is found as
    // "./src/../src/foo.c", which is equal only after lexical normalisation.
    EXPECT_EQ(fs::path(*found).lexically_normal(), fs::path(*c.on_disk));
    ASSERT_NE(stream, nullptr);
    std::string content;
    ASSERT_TRUE(stream->GetLine(content));
    EXPECT_EQ(content, fs::relative(*c.on_disk, root_).string());
  }
}

// Each component is looked up in turn; a path far deeper than the system
// takes is simply not found.
TEST_F(HostTest, DeepPathsAreNotFound) {
  std::string deep;
  // 20000 repeats of "a/" make a path of 40000 bytes, past what the system accepts in one path.
  for (int k = 0; k < 20000; ++k) deep += "a/";
  EXPECT_EQ(FindExisting(deep + "x.c"), std::nullopt);
  EXPECT_EQ(Search(deep + "*.c"), std::vector<std::string>{});
  // With "a" linked to ".", every "a/" prefix leads back to the root, so the short path below
  // resolves. Its "A" has no exact entry and is found as "a".
  fs::create_directory_symlink(".", "a");
  WriteFile("x.c", "x");
  EXPECT_EQ(FindExisting("a/A/a/X.C"), "a/a/a/x.c");
  // Even with every component present, the deep path fails: its lookup and the listing of its
  // too-long parent both fail, so nothing is found.
  EXPECT_EQ(FindExisting(deep + "x.c"), std::nullopt);
  EXPECT_EQ(TextStream::OpenForReading(deep + "X.C"), nullptr);
  // Opening for writing resolves the folder the same way, so it fails too and creates nothing.
  EXPECT_EQ(TextStream::OpenForWriting(context_, deep + "x.cnv"), nullptr);
}

// Found folders are kept per working directory, so the same relative "SRC" must give different
// answers in "one" and "two". A folder renamed away must not be used from memory.
TEST_F(HostTest, DirectoryLookupFollowsTheWorkingDirectoryAndRenames) {
  WriteSelfNamed({"one/src/x.c", "two/Src/x.c", "two/src/x.c"});
  ASSERT_EQ(::chdir("one"), 0);
  EXPECT_EQ(FindExisting("SRC/X.C"), "src/x.c");
  ASSERT_EQ(::chdir("../two"), 0);
  // Both "Src" and "src" exist in two; "Src" comes first in byte order.
  EXPECT_EQ(FindExisting("SRC/X.C"), "Src/x.c");
  fs::rename("Src", "Src.old");
  // "Src.old" differs from "SRC" by more than case, so only "src" is left to match.
  EXPECT_EQ(FindExisting("SRC/X.C"), "src/x.c");
  fs::rename("src", "sRc");
  EXPECT_EQ(FindExisting("SRC/X.C"), "sRc/x.c");
  // The folder of a created file is found without regard to case, and the file's last component is
  // kept as spelled.
  std::unique_ptr<TextStream> stream = TextStream::OpenForWriting(context_, "SRC/new.cnv");
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->Close());
  EXPECT_TRUE(fs::exists("sRc/new.cnv"));
  WriteFile("SRC/x.c", "exact");
  // With SRC/x.c present, the exact spelling "SRC" wins over "sRc".
  EXPECT_EQ(FindExisting("SRC/X.C"), "SRC/x.c");
}

}  // namespace
}  // namespace host
