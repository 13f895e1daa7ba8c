/*
 * Tests the Linux host layer through its public calls. The areas covered are name lookup without
 * regard to case, DOS-style wildcard and whole-tree searches, text streams that read DOS line ends
 * and Ctrl-Z end marks and write CR LF, and file operations that keep or copy permissions, owners
 * and attributes. Each test builds its files in the fixture's scratch directory with the helpers
 * below, then checks results against literal tables, so each table row is a rule the host must
 * keep. Several tests skip where root, access control lists or /proc are missing, or where root
 * changes the rules.
 */
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dos/host.h"
#include "support/scratch.h"

namespace dos {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;
using namespace std::string_literals;

// Every test runs in a fresh temporary directory that is also the working
// directory, so relative names reach only files the test made.
class HostTest : public ::testing::Test {
 protected:
  // Each file holds its own path, so reading it tells which file was opened.
  static void WriteSelfNamed(const std::vector<std::string>& paths) {
    // Paths here are relative to the scratch directory, so the content read back is the path
    // relative to root_, which the lookup test compares through fs::relative.
    for (const std::string& path : paths) WriteFile(path, path);
  }

  static void Link(const std::string& target, const std::string& link) {
    // symlink fails if the link name already exists; the message carries errno's text so a failed
    // setup shows its cause.
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link << ": " << std::strerror(errno);
  }

  static void SetMode(const std::string& path, mode_t mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path; }

  // lstat reports a symbolic link's own mode, not its target's. The mask keeps the permission,
  // set-ID and sticky bits and drops the file type, so results compare with plain octal modes such
  // as 0640.
  static mode_t ModeOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  }

  // Reads to the end with the std::string overload of GetLine, so each element is one piece as the
  // stream yields it, line end included.
  static std::vector<std::string> ReadLines(TextStream& stream) {
    std::vector<std::string> lines;
    std::string line;
    while (stream.GetLine(line)) lines.push_back(line);
    return lines;
  }

  // Collects the names a findfirst/findnext search yields, with attribute argument 0. A spec
  // matching nothing gives an empty list because findfirst returns nonzero. After the last name,
  // one more findnext must still fail.
  static std::vector<std::string> Search(const std::string& spec) {
    std::vector<std::string> found;
    ffblk block;
    if (findfirst(spec, &block, 0) != 0) return found;
    do {
      found.push_back(block.ff_name);
    } while (findnext(&block) == 0);
    EXPECT_NE(findnext(&block), 0) << "a finished search stays finished: " << spec;
    return found;
  }

  // root_ is declared after scratch_, so members initialise in that order and scratch_ exists when
  // root_ reads its path. root_ supplies the absolute spellings some rows use.
  testsupport::ScratchDirectory scratch_{"host", testsupport::ScratchDirectory::kEnter};
  const std::string root_ = scratch_.path().string();
};

// One lookup row holds the name as the program would spell it and the path, relative or absolute,
// where the file really is. nullopt means neither FindExisting nor OpenForReading may find
// anything.
struct LookupCase {
  std::string name;
  std::optional<std::string> on_disk;
};

TEST_F(HostTest, FindsAndOpensNamesWithoutRegardToCase) {
  // Two pairs differ only in case: dup/Foo.c and dup/foo.c are two files in one directory, while
  // Twin and twin are two directories, each holding a.c.
  WriteSelfNamed({"src/foo.c", "Mixed/Sub/Bar.H", "dup/Foo.c", "dup/foo.c", "Twin/a.c", "twin/a.c"});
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
  // Each row is checked by lookup and by opening, so both must follow the same rules. For
  // "DUP/FOO.C" nothing matches exactly, and "Foo.c" precedes "foo.c" because 'F' sorts before
  // 'f'. "TWIN/A.C" picks Twin the same way.
  for (const LookupCase& c : cases) {
    SCOPED_TRACE("name \"" + c.name + "\"");
    std::optional<std::string> found = FindExisting(c.name);
    std::unique_ptr<TextStream> stream = TextStream::OpenForReading(c.name);
    if (!c.on_disk) {
      EXPECT_FALSE(found.has_value()) << *found;
      EXPECT_EQ(stream, nullptr);
      continue;
    }
    ASSERT_TRUE(found.has_value());
    // The found path may keep "." and ".." as given, so it is normalised before comparing;
    // "./SRC/../src/FOO.c" becomes "src/foo.c".
    EXPECT_EQ(fs::path(*found).lexically_normal(), fs::path(*c.on_disk));
    ASSERT_NE(stream, nullptr);
    std::string content;
    ASSERT_TRUE(stream->GetLine(content));
    // The content is the relative path WriteSelfNamed wrote, so for the absolute row fs::relative
    // strips root_ and leaves "src/foo.c".
    EXPECT_EQ(content, fs::relative(*c.on_disk, root_).string());
  }
}

// One search row holds the spec handed to findfirst and the names expected from it, in order.
struct SearchCase {
  std::string spec;
  std::vector<std::string> names;
};

TEST_F(HostTest, SearchYieldsOrdinaryFilesInOrder) {
  // The dot-names .hidden.c and .c show that such names are not listed. The directory sub.c, the
  // FIFO pipe.c, the dangling link and the link to a directory all match *.c by name but are not
  // ordinary files.
  WriteSelfNamed({"d/b.c", "d/A.C", "d/a.c", "d/B.h", "d/noext", "d/foo.cpp", "d/foo.c.orig", "d/.hidden.c", "d/.c"});
  fs::create_directory("d/sub.c");
  Link("b.c", "d/link.c");
  Link("missing.c", "d/dangling.c");
  Link("sub.c", "d/dirlink.c");
  Link("../d/.hidden.c", "d/hiddenlink.c");  // a link to a dot-name is still an ordinary file
  ASSERT_EQ(::mkfifo("d/pipe.c", 0644), 0);

  // The order is by name without regard to case, with ties broken by byte order. "A.C" comes
  // before "a.c", "b.c" before "B.h", and "foo.c.orig" before "foo.cpp" because '.' sorts before
  // 'p'.
  const std::vector<std::string> all_c = {"A.C", "a.c", "b.c", "hiddenlink.c", "link.c"};
  const std::vector<std::string> all = {"A.C",     "a.c",          "b.c",    "B.h",  "foo.c.orig",
                                        "foo.cpp", "hiddenlink.c", "link.c", "noext"};
  const SearchCase cases[] = {
      {"d/*.c", all_c},
      {"D\\*.C", all_c},
      {"./d/../D/*.C", all_c},
      {root_ + "/D/*.c", all_c},
      {"d/*.*", all},
      {"d/*", all},
      {"d/?.*", {"A.C", "a.c", "b.c", "B.h"}},
      {"d/B.*", {"b.c", "B.h"}},
      {"d/NOEXT", {"noext"}},
      // A name without wildcards yields one file: the exact spelling, else
      // the first in byte order.
      {"d/a.c", {"a.c"}},
      {"d/A.C", {"A.C"}},
      {"d/A.c", {"A.C"}},
      {"d/*.C*", {"A.C", "a.c", "b.c", "foo.cpp", "hiddenlink.c", "link.c"}},
      {"d/*.x", {}},
      {"d/sub.c", {}},
      {"d/pipe.c", {}},
      {"d/dangling.c", {}},
      {"C:d/*.c", {}},
      {"c:\\D\\*.C", {}},
      {"nodir/*.c", {}},
      {"*", {}},  // the working directory holds only the directory d
      {"d/", {}},
  };
  // A row with no match gives an empty list whether nothing matched or the spec named something
  // that is not an ordinary file; Search does not tell the two apart.
  for (const SearchCase& c : cases) {
    EXPECT_EQ(Search(c.spec), c.names) << "spec \"" << c.spec << "\"";
  }
}

TEST_F(HostTest, SearchFindsEachSpellingAsItsOwnFile) {
  // Three names tie without regard to case. Unlike a plain-name lookup, a wildcard search lists
  // each one, in byte order: "FOO.C", then "Foo.c", then "foo.c".
  WriteSelfNamed({"Foo.c", "foo.c", "FOO.C"});
  const std::vector<std::string> expected = {"FOO.C", "Foo.c", "foo.c"};
  ASSERT_EQ(Search("F?O.c"), expected);
  // Each listed name is opened as spelled; the content, which is the file's own name, proves it
  // reached that spelling and no other.
  for (const std::string& name : expected) {
    std::unique_ptr<TextStream> stream = TextStream::OpenForReading(name);
    ASSERT_NE(stream, nullptr) << name;
    std::string content;
    ASSERT_TRUE(stream->GetLine(content));
    EXPECT_EQ(content, name);
  }
}

// A found name is reached again by joining it to the specification's drive
// and directory; names that would split otherwise are not listed.
TEST_F(HostTest, SearchListsOnlyNamesThatSplitBackWhole) {
  // At the top only ok.c is listed. Under d, " blank.c" and "C:x.c" are listed because, joined to
  // "d/", they split back whole, while "x\\y.c" is not.
  WriteSelfNamed({"C:x.c", "d/C:x.c", "a\\b.c", "a/b.c", " blank.c", "d/ blank.c", "d/x\\y.c", "ok.c", "d/ok.c"});
  EXPECT_EQ(Search("*.c"), std::vector<std::string>{"ok.c"});
  EXPECT_EQ(Search("*"), std::vector<std::string>{"ok.c"});
  EXPECT_EQ(Search(" blank.c"), std::vector<std::string>{});
  EXPECT_EQ(Search("a\\b.c"), std::vector<std::string>{"b.c"}) << "names a/b.c";
  // " blank.c" comes first because a blank sorts before any letter.
  EXPECT_EQ(Search("d/*.c"), (std::vector<std::string>{" blank.c", "C:x.c", "ok.c"}));
  EXPECT_EQ(Search("D\\*.C"), (std::vector<std::string>{" blank.c", "C:x.c", "ok.c"}));
  // The drive-like name is also reached by opening it through its directory, with the whole name
  // matched without regard to case.
  EXPECT_NE(TextStream::OpenForReading("D/C:X.C"), nullptr);
}

// TreeResult holds the names FindInTree found, relative to the spec's directory, and each
// directory it reported as unreadable, in the order reported.
struct TreeResult {
  std::vector<std::string> found;
  std::vector<std::string> unreadable;
};

// The callback is handed each directory that could not be read, as a path below the spec's
// directory, with "" for that directory itself, as the permission test shows.
TreeResult SearchTree(const std::string& spec) {
  TreeResult result;
  result.found = FindInTree(spec, [&result](const std::string& below) { result.unreadable.push_back(below); });
  return result;
}

TEST_F(HostTest, TreeSearchWalksDepthFirstFilesBeforeSubdirectories) {
  // Util and util are two directories. .git is a dot-directory, .c a dot-file, lib.c a directory
  // whose name matches *.c, and empty holds nothing.
  WriteSelfNamed({"top/b.c",         "top/A.c",          "top/x.h",          "top/zeta/z.c",
                  "top/Util/u.c",    "top/Util/U2.C",    "top/Util/Deep/d.c", "top/util/lower.c",
                  "top/alpha/Deeper/e.c",                "top/lib.c/in.c",   "top/.git/hidden.c",
                  "top/.c",          "top/only/deep/er/most.c",              "outside/o.c"});
  fs::create_directory("top/empty");
  Link("../outside", "top/linkdir");        // a link to a directory is never entered
  Link("../outside/o.c", "top/linked.c");   // a link to a file is a file
  // Util.c links to a directory: it matches *.c by name but is neither listed as a file nor
  // entered.
  Link("Util", "top/Util.c");
  ASSERT_EQ(::mkfifo("top/Util/pipe.c", 0644), 0);

  // Files of a directory in search order, then each subdirectory in the same
  // order, walked whole before the next.
  const std::vector<std::string> all_c = {"A.c",         "b.c",         "linked.c", "alpha/Deeper/e.c",
                                          "lib.c/in.c",  "only/deep/er/most.c",   "Util/u.c",
                                          "Util/U2.C",   "Util/Deep/d.c", "util/lower.c", "zeta/z.c"};
  // all_c traced: top's files A.c, b.c and linked.c come first. Then come the subdirectories by
  // name without regard to case: alpha, lib.c, only, Util, util, zeta, each walked whole. Inside
  // Util, u.c and U2.C precede Deep/d.c. .git, empty, linkdir and pipe.c add nothing.
  const struct {
    std::string spec;
    std::vector<std::string> found;
  } cases[] = {
      {"top/*.c", all_c},
      {"TOP\\*.C", all_c},
      {"./Top/*.c", all_c},
      {"top/*.h", {"x.h"}},
      {"top/MOST.C", {"only/deep/er/most.c"}},
      {"top/u?.c", {"Util/U2.C"}},
      {"top/*.x", {}},
      {"nodir/*.c", {}},
      {"top/b.c/*.c", {}},  // a file where the directory should be
      {"C:top/*.c", {}},
  };
  // Every directory here can be read, so each row must also report no unreadable directory.
  for (const auto& c : cases) {
    TreeResult result = SearchTree(c.spec);
    EXPECT_EQ(result.found, c.found) << "spec \"" << c.spec << "\"";
    EXPECT_EQ(result.unreadable, std::vector<std::string>{}) << "spec \"" << c.spec << "\"";
  }
  // From inside top, "*.c" names the working directory, and the results are the same relative
  // paths.
  ASSERT_EQ(::chdir("top"), 0);
  EXPECT_EQ(SearchTree("*.c").found, all_c);
}

TEST_F(HostTest, TreeSearchKeepsOneSpellingPerDirectoryForAPlainName) {
  WriteSelfNamed({"FOO.C", "foo.c", "a/Foo.c", "a/FOO.C", "a/b/foo.c", "c/x.c"});
  // For "foo.c", the root matches itself exactly. In a, neither Foo.c nor FOO.C matches exactly,
  // so FOO.C is first in byte order, and a/b has foo.c exactly. For "Foo.c", the root has no exact
  // match so FOO.C wins, a has Foo.c exactly, and c/x.c never matches.
  EXPECT_EQ(SearchTree("foo.c").found, (std::vector<std::string>{"foo.c", "a/FOO.C", "a/b/foo.c"}));
  EXPECT_EQ(SearchTree("Foo.c").found, (std::vector<std::string>{"FOO.C", "a/Foo.c", "a/b/foo.c"}));
}

// Every listed path, joined to the specification's directory, must split
// back into the same directory and name, or later file operations would
// reach another file.
TEST_F(HostTest, TreeSearchListsOnlyNamesThatSplitBack) {
  WriteSelfNamed({"a\\b.c", "C:x.c", " blank.c", "ok.c", "s/C:y.c", "s/ lead.c", "s/back\\slash.c", "back\\d/in.c",
                  "C:/in.c", " d/in.c", "s/C:/in.c", "s/ e/in.c"});
  // No top-level name with a drive, leading blank or backslash is listed, whether file or
  // directory, so back\\d/in.c, C:/in.c and " d/in.c" are lost with their directories. Under s, "
  // lead.c", "C:y.c" and the directories " e" and "C:" split back after "s/", but back\\slash.c
  // does not.
  EXPECT_EQ(SearchTree("*.c").found, (std::vector<std::string>{"ok.c", "s/ lead.c", "s/C:y.c", "s/ e/in.c",
                                                               "s/C:/in.c"}));
  EXPECT_EQ(SearchTree("s/*.c").found,
            (std::vector<std::string>{" lead.c", "C:y.c", " e/in.c", "C:/in.c"}));
}

// The chain of directories whose names reach past the longest path the
// system takes; std::filesystem cannot remove it, so it is taken down here.
class DeepChain {
 public:
  // The constructor goes down from `under`, making each 250-character level before entering it,
  // writes lost.c at the bottom and returns through the saved descriptor. Each chdir takes one
  // component, so no call is handed a path longer than 250 bytes.
  DeepChain(const std::string& under, int levels) : under_(under), levels_(levels) {
    Descend([](const std::string& name) { EXPECT_EQ(::mkdir(name.c_str(), 0755), 0); });
    WriteFile("lost.c", "x");
    Return();
  }
  // The destructor goes down again without making anything and removes lost.c. It then climbs one
  // level at a time, removing the directory just left, so the chain comes down from the bottom
  // before it returns to where it began.
  ~DeepChain() {
    Descend([](const std::string&) {});
    EXPECT_EQ(::unlink("lost.c"), 0);
    for (int i = 0; i < levels_; ++i) {
      EXPECT_EQ(::chdir(".."), 0);
      EXPECT_EQ(::rmdir(std::string(250, 'd').c_str()), 0);
    }
    Return();
  }

 private:
  // Descend saves the working directory as an open descriptor first, since a path back from the
  // bottom would exceed PATH_MAX. `step` runs on each level's name before that level is entered.
  template <typename Step>
  void Descend(Step step) {
    home_ = ::open(".", O_RDONLY | O_DIRECTORY);
    EXPECT_EQ(::chdir(under_.c_str()), 0);
    for (int i = 0; i < levels_; ++i) {
      step(std::string(250, 'd'));
      EXPECT_EQ(::chdir(std::string(250, 'd').c_str()), 0);
    }
  }
  // Return goes back through the descriptor Descend saved, and closing it pairs each Descend with
  // exactly one Return.
  void Return() {
    EXPECT_EQ(::fchdir(home_), 0);
    ::close(home_);
  }

  std::string under_;
  int levels_;
  // home_ stays -1 until the first Descend.
  int home_ = -1;
};

// Each directory is opened relative to its parent, so no path is ever
// looked up whole: a tree deeper than PATH_MAX is searched to its bottom.
TEST_F(HostTest, TreeSearchReachesDirectoriesBeyondPathMax) {
  WriteSelfNamed({"t/a.c", "t/deep/b.c", "t/zz/c.c"});
  {
    // Each level adds 250 characters and a slash, 251 bytes, so PATH_MAX / 251 + 1 levels reach
    // past PATH_MAX. With PATH_MAX at 4096 that is 17 levels and 4267 bytes. The inner block takes
    // the chain down before the test ends.
    DeepChain chain("t/deep", PATH_MAX / 251 + 1);
    TreeResult result = SearchTree("t/*.c");
    // The deep file comes third, after deep/b.c and before zz/c.c, because files precede
    // subdirectories within deep. Its path starts "deep/ddd", ends "/lost.c", and is longer than
    // PATH_MAX.
    ASSERT_EQ(result.found.size(), 4u);
    EXPECT_EQ(result.found[0], "a.c");
    EXPECT_EQ(result.found[1], "deep/b.c");
    EXPECT_EQ(result.found[3], "zz/c.c");
    const std::string& lost = result.found[2];
    EXPECT_EQ(lost.rfind("deep/ddd", 0), 0u);
    EXPECT_GT(lost.size(), static_cast<std::size_t>(PATH_MAX));
    EXPECT_EQ(lost.substr(lost.size() - 7), "/lost.c");
    EXPECT_TRUE(result.unreadable.empty());
  }
}

TEST_F(HostTest, TreeSearchReportsDirectoriesWithoutReadOrSearchPermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root; the end-to-end tree cases cover them";
  WriteSelfNamed({"t/a.c", "t/deep/b.c", "t/zz/c.c"});
  fs::create_directory("t/shut");
  fs::create_directory("t/listonly");
  WriteSelfNamed({"t/listonly/l.c"});
  // shut gets mode 0, so it can be neither listed nor entered.
  SetMode("t/shut", 0);
  SetMode("t/listonly", 0444);  // listed, but its files could not be opened
  TreeResult result = SearchTree("t/*.c");
  // The modes are restored right after the search, so the scratch tree can be removed whatever the
  // checks find.
  SetMode("t/shut", 0755);
  SetMode("t/listonly", 0755);
  EXPECT_EQ(result.found, (std::vector<std::string>{"a.c", "deep/b.c", "zz/c.c"}));
  // Both directories are reported by their path below t, listonly before shut in search order. l.c
  // is not found, since listonly cannot be entered.
  EXPECT_EQ(result.unreadable, (std::vector<std::string>{"listonly", "shut"}));
  SetMode("t", 0300);
  // Mode 0300 lets t be written and entered but not listed, so t itself is unreadable and is
  // reported as "", the spec's own directory.
  EXPECT_EQ(SearchTree("t/*.c").unreadable, std::vector<std::string>{""});
  SetMode("t", 0755);
}

// Each component is looked up in turn; a path far deeper than the system
// takes is simply not found.
TEST_F(HostTest, DeepPathsAreNotFound) {
  std::string deep;
  // 20000 components of "a/" make a 40000-byte path, far past PATH_MAX.
  for (int k = 0; k < 20000; ++k) deep += "a/";
  EXPECT_EQ(FindExisting(deep + "x.c"), std::nullopt);
  EXPECT_EQ(Search(deep + "*.c"), std::vector<std::string>{});
  // The link a to "." makes every "a" component name the working directory, so the deep path
  // exists component by component. It must still not be found, opened or created.
  fs::create_directory_symlink(".", "a");
  WriteFile("x.c", "x");
  // Without regard to case, A resolves to the link a and X.C to x.c, through three components.
  EXPECT_EQ(FindExisting("a/A/a/X.C"), "a/a/a/x.c");
  EXPECT_EQ(FindExisting(deep + "x.c"), std::nullopt);
  EXPECT_EQ(TextStream::OpenForReading(deep + "X.C"), nullptr);
  EXPECT_EQ(TextStream::OpenForWriting(deep + "x.cnv"), nullptr);
}

TEST_F(HostTest, DirectoryLookupFollowsTheWorkingDirectoryAndRenames) {
  // one holds only src, while two holds both Src and src, where byte order picks Src.
  WriteSelfNamed({"one/src/x.c", "two/Src/x.c", "two/src/x.c"});
  ASSERT_EQ(::chdir("one"), 0);
  EXPECT_EQ(FindExisting("SRC/X.C"), "src/x.c");
  ASSERT_EQ(::chdir("../two"), 0);
  EXPECT_EQ(FindExisting("SRC/X.C"), "Src/x.c");
  // Nothing is remembered between calls: after Src is renamed away, src is found, and after src
  // becomes sRc, the new spelling is found.
  fs::rename("Src", "Src.old");
  EXPECT_EQ(FindExisting("SRC/X.C"), "src/x.c");
  fs::rename("src", "sRc");
  EXPECT_EQ(FindExisting("SRC/X.C"), "sRc/x.c");
  std::unique_ptr<TextStream> stream = TextStream::OpenForWriting("SRC/new.cnv");
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->Close());
  EXPECT_TRUE(fs::exists("sRc/new.cnv"));
  // Once x.c is written under a directory spelled exactly SRC, that exact spelling wins over sRc.
  WriteFile("SRC/x.c", "exact");
  EXPECT_EQ(FindExisting("SRC/X.C"), "SRC/x.c");
}

// One read row holds a file's bytes and the lines expected from it; `what` names the row in the
// trace.
struct ReadCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST_F(HostTest, ReadsTextAsOnDos) {
  const std::string x254(254, 'x');
  // A piece holds at most 254 characters, line end included, so 300 x's and LF give 254 x's, then
  // 46 x's with "\n". A CR is dropped only directly before LF, and Ctrl-Z only in a run reaching
  // the end of the file. For example, 200 x's, 100 CRs and LF give 200 x's and 54 CRs, then 45 CRs
  // and "\n".
  const ReadCase cases[] = {
      {"empty file", "", {}},
      {"CR LF line ends", "one\r\ntwo\r\n", {"one\n", "two\n"}},
      {"plain line ends", "one\ntwo\n", {"one\n", "two\n"}},
      {"last line without newline", "one\ntwo", {"one\n", "two"}},
      {"lone CR is data", "\ra\rb\r\r\nc\r", {"\ra\rb\r\n", "c\r"}},
      {"CR at the end of the file", "one\r", {"one\r"}},
      {"CR before a Ctrl-Z end mark", "one\r\x1A"s, {"one\r"}},
      {"empty lines kept", "\n\r\n\n", {"\n", "\n", "\n"}},
      {"Ctrl-Z mid-file is data", "one\n\x1Atwo\n"s, {"one\n", "\x1Atwo\n"s}},
      {"Ctrl-Z within a line", "ab\x1A\x1A" "cd\n"s, {"ab\x1A\x1A" "cd\n"s}},
      {"Ctrl-Z then CR LF", "a\x1A\r\nb\x1A\x1A\n"s, {"a\x1A\n"s, "b\x1A\x1A\n"s}},
      {"trailing Ctrl-Z run ends the text", "one\r\ntwo\x1A\x1A\x1A"s, {"one\n", "two"}},
      {"only Ctrl-Z", "\x1A\x1A"s, {}},
      {"NUL bytes kept", "a\0b\n\0\n\0"s, {"a\0b\n"s, "\0\n"s, "\0"s}},
      {"300-character line", std::string(300, 'x') + "\n", {x254, std::string(46, 'x') + "\n"}},
      {"exactly 254 characters", x254 + "\n", {x254, "\n"}},
      {"255 characters", x254 + "y\n", {x254, "y\n"}},
      {"253 characters", std::string(253, 'x') + "\n", {std::string(253, 'x') + "\n"}},
      {"CR LF not counted in a piece", std::string(253, 'x') + "\r\n", {std::string(253, 'x') + "\n"}},
      {"CR LF across a piece boundary", x254 + "\r\nz\n", {x254, "\n", "z\n"}},
      {"CR LF ending 254 bytes", std::string(252, 'x') + "\r\n", {std::string(252, 'x') + "\n"}},
      {"CR before CR LF", "a\r\r\nb\rc\r\nd\re\n", {"a\r\n", "b\rc\n", "d\re\n"}},
      {"Ctrl-Z lines after plain ones", "one\ntwo\r\nt\x1Ahree\r\nfour\n"s, {"one\n", "two\n", "t\x1Ahree\n"s, "four\n"}},
      {"lone CR fills a piece", std::string(253, 'x') + "\ry\n", {std::string(253, 'x') + "\r", "y\n"}},
      {"lone CRs within a long line", std::string(200, 'x') + std::string(100, '\r') + "\n",
       {std::string(200, 'x') + std::string(54, '\r'), std::string(45, '\r') + "\n"}},
      {"two full pieces", std::string(508, 'x'), {x254, x254}},
      {"Ctrl-Z run across pieces", x254 + std::string(300, '\x1A') + "m\n",
       {x254, std::string(254, '\x1A'), std::string(46, '\x1A') + "m\n"}},
      {"Ctrl-Z after a full piece", x254 + "\x1A" "more\n", {x254, "\x1A" "more\n"}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("in.txt", c.bytes);
    std::unique_ptr<TextStream> stream = TextStream::OpenForReading("in.txt");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadLines(*stream), c.lines);
    // After the last line, GetLine keeps returning false and empties the string it was given. An
    // ordinary end of file is not a read failure.
    EXPECT_FALSE(stream->ReadFailed());
    std::string line = "stale";
    EXPECT_FALSE(stream->GetLine(line)) << "the end stays the end";
    EXPECT_TRUE(line.empty());
  }
}

// The rules hold where the text crosses the read-ahead buffer, whatever its size.
TEST_F(HostTest, ReadsTextWholeAcrossLargeReads) {
  std::string bytes;
  std::vector<std::string> lines;
  // Sizes follow size * 7 % 251 + 1, so they stay between 1 and 251, and size % 3 picks CR LF, LF
  // or CR Ctrl-Z LF. The longest possible line, 251 characters with CR Ctrl-Z LF, is 254
  // characters, so each line is one piece and only the buffer edges vary.
  for (std::size_t size = 1; bytes.size() < 300000; size = size * 7 % 251 + 1) {
    std::string text(size, 'a' + size % 26);
    bytes += text + (size % 3 == 0 ? "\r\n" : size % 3 == 1 ? "\n" : "\r\x1A\n");
    // Only a CR directly before LF is dropped, so the third kind keeps both its CR and its Ctrl-Z.
    lines.push_back(text + (size % 3 == 2 ? "\r\x1A\n" : "\n"));
  }
  // A Ctrl-Z run longer than any buffer is data where text follows it ...
  bytes += std::string(200000, '\x1A') + "\r\n";
  // 200000 Ctrl-Z's split into 787 pieces of 254, which is 199898 bytes, and a last piece of 102
  // Ctrl-Z's with the "\n" from the CR LF.
  for (int k = 0; k < 787; ++k) lines.push_back(std::string(254, '\x1A'));
  lines.push_back(std::string(200000 - 787 * 254, '\x1A') + "\n");
  // ... and the end of the text where the file ends with it.
  bytes += "last" + std::string(200000, '\x1A');
  // The trailing run is dropped whole, leaving "last" without a newline.
  lines.push_back("last");
  WriteFile("in.txt", bytes);
  std::unique_ptr<TextStream> stream = TextStream::OpenForReading("in.txt");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(ReadLines(*stream), lines);
  EXPECT_FALSE(stream->ReadFailed());
}

// The pieces a text splits into: through each newline, at most 254 characters.
std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t newline = text.find('\n', at);
    // This models the stream's split on decoded text: a piece runs through the next newline or for
    // 254 characters, whichever is shorter. For example, "ab\n" at 0 gives length 3, and 300 x's
    // with no newline give 254, then 46.
    std::size_t length = newline == std::string::npos ? TextStream::kLinePiece : newline + 1 - at;
    length = std::min(length, TextStream::kLinePiece);
    pieces.push_back(text.substr(at, length));
    at += length;
  }
  return pieces;
}

// A first read takes 64 KiB; whatever decides a byte lies beyond it.
TEST_F(HostTest, ReadsTextWholeAtTheEdgeOfARead) {
  // 65535 x's put the tail's first byte at offset 65535, the last byte of a 65536-byte first read,
  // so the next read decides what it means. The head alone splits into 258 pieces of 254 bytes,
  // 65532 in all, and its last three x's open the tail's first piece, for example "xxx\n" for CR
  // LF.
  const std::string head(65535, 'x');
  const struct {
    const char* what;
    std::string tail;
    std::string text;
  } cases[] = {
      {"CR LF across the edge", "\r\nz\n", "\nz\n"},
      {"lone CR at the edge", "\ry\n", "\ry\n"},
      {"CR at the end of the file", "\r", "\r"},
      {"Ctrl-Z run across the edge, then text", "\x1A\x1Ay\n", "\x1A\x1Ay\n"},
      {"Ctrl-Z run to the end of the file", "\x1A\x1A", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("in.txt", head + c.tail);
    std::unique_ptr<TextStream> stream = TextStream::OpenForReading("in.txt");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadLines(*stream), Pieces(head + c.text));
  }
}

// Lines handed on in place: each view holds its line until the stream calls
// the hook, which it must do before a read moves the buffer, also where a
// line, a piece or a CR LF line end lies across the edge of a read.
TEST_F(HostTest, LinesHandedOnInPlaceStayWholeUntilTheStreamMovesThem) {
  // `size` bytes of 60-byte lines, every other one ending in CR LF.
  auto filler = [](std::size_t size) {
    // The text is built from 60-byte lines: 59 f's and LF, or 58 c's and CR LF. Any remainder
    // becomes g's and LF, so the text is exactly `size` bytes; 65530 gives 1092 lines, 65520
    // bytes, then nine g's and LF.
    std::string text;
    for (int k = 0; text.size() + 60 <= size; ++k) text += k % 2 == 0 ? std::string(59, 'f') + "\n" : std::string(58, 'c') + "\r\n";
    if (text.size() < size) text += std::string(size - text.size() - 1, 'g') + "\n";
    return text;
  };
  // This drops the CR of each CR LF, giving the text the stream should yield before it is split
  // into pieces.
  auto decoded = [](std::string bytes) {
    for (std::size_t at; (at = bytes.find("\r\n")) != std::string::npos;) bytes.erase(at, 1);
    return bytes;
  };
  // In the first row, "0123456789abcdef\n" starts at 65530 and crosses 65536. In the second,
  // filler ends at 65282, so the first 254 p's end exactly at 65536. In the third, the CR falls on
  // byte 65535 and its LF on 65536.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a line across two reads", filler(65530) + "0123456789abcdef\n"},
      {"a piece ending where the read ends", filler(65536 - 254) + std::string(300, 'p') + "\n"},
      {"CR at the end of a read, LF in the next", filler(65525) + "0123456789\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = c.bytes + filler(1000) + "last";
    const std::vector<std::string> expected = Pieces(decoded(bytes));
    WriteFile("in.txt", bytes);
    std::unique_ptr<TextStream> stream = TextStream::OpenForReading("in.txt");
    ASSERT_NE(stream, nullptr);
    std::vector<std::string> lines;
    // The views point into the stream's buffer. Each is kept with its line's index so the hook can
    // compare it with the expected line while it must still be valid.
    std::vector<std::pair<std::string_view, std::size_t>> held;  // views and their line's index
    auto check_held = [&] {
      for (const auto& [view, index] : held) {
        ASSERT_LT(index, expected.size());
        EXPECT_EQ(view, expected[index]) << "line " << index;
      }
      held.clear();
    };
    int moves = 0;
    // The hook checks every view held so far, then forgets them; lines got after a move are
    // checked at the next move or after the loop.
    stream->OnLinesMoving([&] {
      check_held();
      ++moves;
    });
    std::string_view line;
    // This string_view overload of GetLine hands on a view of the line rather than filling a
    // string.
    while (stream->GetLine(line)) {
      held.emplace_back(line, lines.size());
      lines.emplace_back(line);
    }
    check_held();
    EXPECT_EQ(lines, expected);
    EXPECT_GE(moves, 2) << "a read after the first";
    EXPECT_FALSE(stream->ReadFailed());
  }
}

// Support files: the same text rules, but each line whole.
TEST_F(HostTest, ReadsWholeLinesOfAnyLength) {
  // GetWholeLine uses the same line-end and Ctrl-Z rules but joins what GetLine would split into
  // pieces, so a 70000-character last line comes back as one string.
  const std::string x254(254, 'x');
  const ReadCase cases[] = {
      {"short lines", "one\r\ntwo\n", {"one\n", "two\n"}},
      {"exactly 254 characters", x254 + "\n", {x254 + "\n"}},
      {"300-character line", std::string(300, 'x') + "\nz\n", {std::string(300, 'x') + "\n", "z\n"}},
      {"CR LF across a piece boundary", x254 + "\r\nz\n", {x254 + "\n", "z\n"}},
      {"Ctrl-Z run across pieces", x254 + std::string(300, '\x1A') + "m\n", {x254 + std::string(300, '\x1A') + "m\n"}},
      {"long last line without newline", "a\n" + std::string(70000, 'y'), {"a\n", std::string(70000, 'y')}},
      {"trailing Ctrl-Z run after a long line", std::string(600, 'q') + "\x1A\x1A", {std::string(600, 'q')}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("in.txt", c.bytes);
    std::unique_ptr<TextStream> stream = TextStream::OpenForReading("in.txt");
    ASSERT_NE(stream, nullptr);
    std::vector<std::string> lines;
    std::string line;
    while (stream->GetWholeLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, c.lines);
    EXPECT_FALSE(stream->ReadFailed());
  }
}

// Read again, a file gives the text it had when it was opened, even after a
// new file has taken its name; the first stream reads on where it was.
TEST_F(HostTest, ReadAgainReadsTheOpenFileNotItsPath) {
  std::vector<std::string> first;
  std::string bytes;
  // Each line is at least 7 bytes with its CR LF, so the file holds over 140000 bytes and the
  // first stream needs more than one read.
  for (int k = 0; k < 20000; ++k) {  // larger than a read
    first.push_back("old " + std::to_string(k) + "\n");
    bytes += "old " + std::to_string(k) + "\r\n";
  }
  WriteFile("in.c", bytes);
  std::unique_ptr<TextStream> stream = TextStream::OpenForReading("in.c");
  ASSERT_NE(stream, nullptr);
  std::string line;
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(stream->GetLine(line));
  WriteFile("saved.c", "new\n");
  // rename puts a new file under the name in.c; the already open file keeps its old bytes.
  ASSERT_EQ(::rename("saved.c", "in.c"), 0);

  // ReadAgain starts a second stream at the first line of the file the first stream holds, not of
  // whatever in.c now names.
  std::unique_ptr<TextStream> again = stream->ReadAgain();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(ReadLines(*again), first);
  EXPECT_FALSE(again->ReadFailed());
  again.reset();  // leaves the file open for the first stream
  // The first stream continues from its fourth line, untouched by the second stream's reads.
  std::vector<std::string> rest = ReadLines(*stream);
  EXPECT_EQ(rest, std::vector<std::string>(first.begin() + 3, first.end()));
  EXPECT_FALSE(stream->ReadFailed());
}

// An access control list as the kernel keeps it: the owner rw-, the user
// `named` r--, the owning group r--, the mask r--, others nothing.
std::string AccessList(uint32_t named) {
  // The value is built low byte first: a 4-byte version, then per entry a 2-byte tag, 2-byte
  // permission bits and a 4-byte id, which makes 44 bytes for five entries. kUndefined fills the
  // id of each entry that names no user.
  std::string acl;
  auto add = [&acl](uint32_t word, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) acl.push_back(static_cast<char>(word >> (8 * i)));
  };
  add(2, 4);  // version
  const uint32_t kUndefined = 0xFFFFFFFF;
  const uint32_t entries[][3] = {{0x01, 6, kUndefined}, {0x02, 4, named}, {0x04, 4, kUndefined},
                                 {0x10, 4, kUndefined}, {0x20, 0, kUndefined}};
  for (const auto& entry : entries) {
    add(entry[0], 2);
    add(entry[1], 2);
    add(entry[2], 4);
  }
  return acl;
}

std::optional<std::string> Attribute(const std::string& path, const char* name) {
  // A failing getxattr, including for a missing attribute, gives nullopt, which the tests compare
  // directly.
  char value[1024];
  ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
  if (size < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(size));
}

bool SetAttribute(const std::string& path, const char* name, const std::string& value) {
  // Flag 0 creates or replaces the attribute. A false result, as where the filesystem lacks that
  // attribute kind, is what the tests take as a reason to skip.
  return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

// The work file is its owner's alone when made, and has the input's mode,
// access control list and extended attributes before its first line.
TEST_F(HostTest, WorkFileIsPrivateUntilItTakesTheInputsAttributes) {
  // The umask is 0 while the work file is made, so its 0600 comes from the stream itself and not
  // from masking.
  mode_t umask_before = ::umask(0);
  std::unique_ptr<TextStream> work = TextStream::OpenForWriting("in.cnv");
  ::umask(umask_before);
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(ModeOf("in.cnv"), 0600u);

  WriteFile("in.c", "text\n");
  if (!SetAttribute("in.c", "system.posix_acl_access", AccessList(65534)) ||
      !SetAttribute("in.c", "user.origin", "vault")) {
    GTEST_SKIP() << "no access control lists or user attributes here";
  }
  // Setting the access list updates the mode: owner rw- gives 6, the mask r-- shows as the group
  // bits 4, and others 0, hence 0640.
  ASSERT_EQ(ModeOf("in.c"), 0640u);
  std::unique_ptr<TextStream> input = TextStream::OpenForReading("in.c");
  ASSERT_NE(input, nullptr);
  // Permissions are taken before any line is written, and the mode must still hold after Close.
  work->KeepPermissionsOf(*input);
  EXPECT_EQ(ModeOf("in.cnv"), 0640u);
  EXPECT_EQ(Attribute("in.cnv", "system.posix_acl_access"), Attribute("in.c", "system.posix_acl_access"));
  EXPECT_EQ(Attribute("in.cnv", "user.origin"), "vault");
  EXPECT_TRUE(work->PutLine("text\n"));
  EXPECT_TRUE(work->Close());
  EXPECT_EQ(ModeOf("in.cnv"), 0640u);
}

// A new file takes its directory's default access list; the work file of an
// input without one must not keep what it took.
TEST_F(HostTest, WorkFileDropsAnAccessListTheInputHasNot) {
  fs::create_directory("shared");
  WriteFile("shared/in.c", "text\n");
  SetMode("shared/in.c", 0644);
  // The default list on shared is inherited as an access list by files made in it afterwards, as
  // the next assertion checks.
  if (!SetAttribute("shared", "system.posix_acl_default", AccessList(65534))) {
    GTEST_SKIP() << "no access control lists here";
  }
  std::unique_ptr<TextStream> work = TextStream::OpenForWriting("shared/in.cnv");
  ASSERT_NE(work, nullptr);
  ASSERT_TRUE(Attribute("shared/in.cnv", "system.posix_acl_access")) << "inherited from the directory";
  std::unique_ptr<TextStream> input = TextStream::OpenForReading("shared/in.c");
  ASSERT_NE(input, nullptr);
  work->KeepPermissionsOf(*input);
  // The input has no access list, so the work file must lose the one it inherited and take the
  // input's plain 0644.
  EXPECT_FALSE(Attribute("shared/in.cnv", "system.posix_acl_access"));
  EXPECT_EQ(ModeOf("shared/in.cnv"), 0644u);
}

TEST_F(HostTest, WritesCrLfLineEnds) {
  fs::create_directory("src");
  std::unique_ptr<TextStream> stream = TextStream::OpenForWriting("SRC/Out.cnv");
  ASSERT_NE(stream, nullptr);
  // PutLine writes text as given, with each LF becoming CR LF. "no end" and " joined\n\n" form one
  // line, an empty string adds nothing, NUL and Ctrl-Z pass through, and a CR already before LF
  // stays, giving "cr\r\r\n".
  for (const std::string& line : {"first\n"s, "no end"s, " joined\n\n"s, "a\0b\n"s, ""s, "\x1A\n"s, "cr\r\n"s, "tail"s}) {
    EXPECT_TRUE(stream->PutLine(line));
  }
  EXPECT_TRUE(stream->Close());
  // Created in the directory found without regard to case, under the name as spelled.
  EXPECT_EQ(ReadFile("src/Out.cnv"), "first\r\nno end joined\r\n\r\na\0b\r\n\x1A\r\ncr\r\r\ntail"s);
}

// Texts longer than the write buffer, and newlines on its edges, written
// among short lines: every newline becomes CR LF, nothing is lost or doubled.
TEST_F(HostTest, WritesLongTextsWhole) {
  // The 200000 newlines and the two 65535-character runs put newlines on and across the write
  // buffer's edges.
  std::string lines[] = {std::string(100, 'a') + "\n", std::string(200000, '\n'), "b\n"s,
                         std::string(65535, 'c') + "\n" + std::string(65535, 'd') + "\nend", "\n"s,
                         std::string(150000, 'e')};
  std::string expected;
  std::unique_ptr<TextStream> stream = TextStream::OpenForWriting("long.cnv");
  ASSERT_NE(stream, nullptr);
  for (const std::string& line : lines) {
    EXPECT_TRUE(stream->PutLine(line));
    // The expectation is built byte by byte, with every LF turned into CR LF.
    for (char c : line) expected += c == '\n' ? "\r\n" : std::string(1, c);
  }
  EXPECT_TRUE(stream->Close());
  EXPECT_EQ(ReadFile("long.cnv"), expected);
}

TEST_F(HostTest, WritingMakesANewFileAndLeavesOtherSpellingsAlone) {
  WriteFile("src/work.cnv", "old content that is longer\r\n");
  // notes.txt is a second hard link to the old work file, so it shows whether writing rewrote that
  // file in place or replaced it with a new one.
  ASSERT_EQ(::link("src/work.cnv", "notes.txt"), 0);
  // WORK.CNV differs only in case. Opening "Src/work.cnv" finds the directory src without regard
  // to case but uses the name exactly as spelled.
  WriteFile("src/WORK.CNV", "other file\r\n");
  std::unique_ptr<TextStream> stream = TextStream::OpenForWriting("Src/work.cnv");
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->PutLine("new\n"));
  EXPECT_TRUE(stream->Close());
  EXPECT_EQ(ReadFile("src/work.cnv"), "new\r\n");
  EXPECT_EQ(ReadFile("src/WORK.CNV"), "other file\r\n");
  EXPECT_EQ(ReadFile("notes.txt"), "old content that is longer\r\n") << "another name of the former file";

  // A drive and a missing directory both fail, and no file named "C:new.cnv" appears.
  EXPECT_EQ(TextStream::OpenForWriting("C:new.cnv"), nullptr);
  EXPECT_EQ(TextStream::OpenForWriting("nodir/new.cnv"), nullptr);
  EXPECT_FALSE(fs::exists("C:new.cnv"));
}

TEST_F(HostTest, DirectoriesDoNotOpenAsFiles) {
  fs::create_directories("src/sub");
  // Every spelling of a directory, whatever its case or trailing separator, fails to open for
  // reading.
  for (const char* name : {"src", "SRC", "src/", "SRC\\SUB", ".", ".."}) {
    EXPECT_EQ(TextStream::OpenForReading(name), nullptr) << name;
  }
  // A created name is used as spelled, so only the directory's own spelling names it.
  for (const char* name : {"src", "src/", "src\\sub", "SRC/sub", ".", ".."}) {
    EXPECT_EQ(TextStream::OpenForWriting(name), nullptr) << name;
  }
  // The failed opens leave the directory in place.
  EXPECT_TRUE(fs::is_directory("src/sub"));
}

TEST_F(HostTest, WritingReplacesASymbolicLinkNeverItsTarget) {
  WriteFile("target.txt", "keep\n");
  Link("target.txt", "link.cnv");
  Link("created.txt", "dangling.cnv");
  // Both the link to a file and the dangling link become regular files holding the new text. The
  // target keeps "keep\n", and the dangling link's target is never created.
  for (const char* name : {"link.cnv", "dangling.cnv"}) {
    std::unique_ptr<TextStream> stream = TextStream::OpenForWriting(name);
    ASSERT_NE(stream, nullptr) << name;
    EXPECT_TRUE(stream->PutLine("written\n"));
    EXPECT_TRUE(stream->Close());
    EXPECT_FALSE(fs::is_symlink(name)) << name;
    EXPECT_EQ(ReadFile(name), "written\r\n") << name;
  }
  EXPECT_EQ(ReadFile("target.txt"), "keep\n");
  EXPECT_FALSE(fs::exists("created.txt"));
}

// A FIFO without a reader would block an open for writing; none of these
// may be replaced or written to.
TEST_F(HostTest, WritingFailsAtOnceOnAnyOtherKindOfEntry) {
  ASSERT_EQ(::mkfifo("fifo.cnv", 0644), 0);
  ASSERT_EQ(::mknod("sock.cnv", S_IFSOCK | 0644, 0), 0);
  fs::create_directory("dir.cnv");
  Link("/dev/null", "null.cnv");
  // Each open must return nullptr at once and leave the entry as it was, as the checks after the
  // loop confirm.
  for (const char* name : {"fifo.cnv", "sock.cnv", "dir.cnv", "/dev/null"}) {
    EXPECT_EQ(TextStream::OpenForWriting(name), nullptr) << name;
  }
  EXPECT_TRUE(fs::is_fifo("fifo.cnv"));
  EXPECT_TRUE(fs::is_socket("sock.cnv"));
  EXPECT_TRUE(fs::is_directory("dir.cnv"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(HostTest, ReadsRegularFilesOnlyAndNeverBlocks) {
  WriteFile("real.txt", "text\n");
  Link("real.txt", "link.txt");
  ASSERT_EQ(::mkfifo("fifo.txt", 0644), 0);
  Link("fifo.txt", "tofifo.txt");
  Link("/dev/zero", "zero.txt");
  // FIFOs and devices are refused at once, whether named directly, by another case or through a
  // link. A link to a regular file is followed, with the name matched without regard to case.
  for (const char* name : {"fifo.txt", "FIFO.TXT", "tofifo.txt", "zero.txt", "/dev/zero", "/dev/null"}) {
    EXPECT_EQ(TextStream::OpenForReading(name), nullptr) << name;
  }
  std::unique_ptr<TextStream> stream = TextStream::OpenForReading("LINK.TXT");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(ReadLines(*stream), std::vector<std::string>{"text\n"});
}

TEST_F(HostTest, RenameNeverReplacesAndRemoveDeletes) {
  WriteFile("a.txt", "A");
  WriteFile("b.txt", "B");
  Link("nowhere", "dangling");

  // rename never replaces: an existing target, even a dangling link, makes it fail, as do a
  // missing source and a drive in the target. All the files stay as they were.
  EXPECT_NE(dos::rename("a.txt", "b.txt"), 0);
  EXPECT_NE(dos::rename("A.TXT", "b.txt"), 0);
  EXPECT_NE(dos::rename("a.txt", "dangling"), 0);
  EXPECT_NE(dos::rename("missing.txt", "c.txt"), 0);
  EXPECT_NE(dos::rename("a.txt", "C:c.txt"), 0);
  EXPECT_EQ(ReadFile("a.txt"), "A");
  EXPECT_EQ(ReadFile("b.txt"), "B");
  EXPECT_TRUE(fs::is_symlink("dangling"));
  EXPECT_FALSE(fs::exists("c.txt"));

  fs::create_directory("sub");
  // The source and the target directory are both found without regard to case, while the new name
  // keeps its spelling, Moved.txt.
  EXPECT_EQ(dos::rename("A.TXT", "SUB/Moved.txt"), 0);
  EXPECT_FALSE(fs::exists("a.txt"));
  EXPECT_EQ(ReadFile("sub/Moved.txt"), "A");

  // remove finds B.TXT without regard to case. After that it fails on the gone file and on a name
  // with a drive.
  EXPECT_EQ(dos::remove("B.TXT"), 0);
  EXPECT_FALSE(fs::exists("b.txt"));
  EXPECT_NE(dos::remove("b.txt"), 0);
  EXPECT_NE(dos::remove("C:sub/moved.txt"), 0);
  EXPECT_TRUE(fs::exists("sub/Moved.txt"));
}

struct ModeCase {
  mode_t before;
  mode_t after;
};

TEST_F(HostTest, ClearReadOnlyOnlyAddsOwnerWrite) {
  // Only 0200 is added: 0444 becomes 0644, 0640 already has it and stays, and the set-user-ID bit
  // of 04555 survives as 04755.
  const ModeCase cases[] = {
      {0444, 0644}, {0400, 0600}, {0555, 0755}, {0000, 0200}, {0640, 0640}, {0404, 0604}, {04555, 04755},
  };
  for (const ModeCase& c : cases) {
    WriteFile("ro.txt", "x");
    SetMode("ro.txt", c.before);
    // The name is found without regard to case, while ModeOf reads the real spelling.
    EXPECT_EQ(ClearReadOnly("RO.TXT"), 0);
    EXPECT_EQ(ModeOf("ro.txt"), c.after) << std::oct << "from " << c.before;
    SetMode("ro.txt", 0600);
    fs::remove("ro.txt");
  }
}

TEST_F(HostTest, ClearReadOnlyLeavesASymbolicLinkAlone) {
  WriteFile("target.txt", "x");
  SetMode("target.txt", 0444);
  Link("target.txt", "link.txt");
  // The results of these calls are not checked; what matters is that the target's mode stays 0444
  // whatever the link's spelling.
  ClearReadOnly("link.txt");
  ClearReadOnly("LINK.TXT");
  EXPECT_EQ(ModeOf("target.txt"), 0444u);
  EXPECT_NE(ClearReadOnly("missing.txt"), 0);
}

// Root may give the work file the input's owner; the set-ID bits come along
// only where owner and group were kept.
TEST_F(HostTest, CopyPermissionsGivesOwnerAndSetIdBitsTogether) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  WriteFile("in.c", "in");
  WriteFile("in.cnv", "out");
  // Root may give a file any owner and group ids.
  ASSERT_EQ(::chown("in.c", 12345, 23456), 0);
  SetMode("in.c", 06755);
  // As root, CopyPermissions gives owner, group and all twelve mode bits, the set-user-ID and
  // set-group-ID bits included.
  EXPECT_EQ(CopyPermissions("IN.C", "in.cnv"), 0);
  struct stat st;
  ASSERT_EQ(::lstat("in.cnv", &st), 0);
  EXPECT_EQ(st.st_uid, 12345u);
  EXPECT_EQ(st.st_gid, 23456u);
  EXPECT_EQ(st.st_mode & 07777, 06755u);

  // Someone else, who cannot give the file away, keeps the bits but the set-IDs.
  ASSERT_EQ(::chown(".", 34567, 34567), 0);
  // The scratch directory now belongs to the other user, so the child may create mine.cnv in it.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Supplementary groups are dropped first and the group set before the user, since after setuid
    // to a plain user, setgid would be refused.
    bool ok = ::setgroups(0, nullptr) == 0 && ::setgid(34567) == 0 && ::setuid(34567) == 0;
    std::unique_ptr<TextStream> stream = ok ? TextStream::OpenForWriting("mine.cnv") : nullptr;
    // mine.cnv belongs to 34567 while in.c belongs to 12345, so the owner cannot be given away.
    // The mode comes along without its set-ID bits, and 06755 becomes 0755.
    ok = ok && stream && stream->Close() && CopyPermissions("in.c", "mine.cnv") == 0;
    struct stat mine;
    // The child reports only through its exit status. _exit skips destructors and atexit handlers,
    // so the child's copy of the fixture does not remove the scratch directory.
    ok = ok && ::lstat("mine.cnv", &mine) == 0 && mine.st_uid == 34567 && mine.st_gid == 34567 &&
         (mine.st_mode & 07777) == 0755;
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "as another user: owner kept, set-ID bits dropped";
}

TEST_F(HostTest, CopyPermissionsGivesTheSourceMode) {
  WriteFile("Input.c", "in");
  WriteFile("input.cnv", "out");
  SetMode("Input.c", 0751);
  SetMode("input.cnv", 0600);
  // Both names are found without regard to case. The source keeps its mode, and a missing source
  // fails.
  EXPECT_EQ(CopyPermissions("INPUT.C", "Input.CNV"), 0);
  EXPECT_EQ(ModeOf("input.cnv"), 0751u);
  EXPECT_EQ(ModeOf("Input.c"), 0751u);
  EXPECT_NE(CopyPermissions("missing.c", "input.cnv"), 0);
}

TEST_F(HostTest, ReportsAWriteFailure) {
  // With the limit at 1024 bytes, each line below is longer than the file may hold.
  testsupport::FileSizeLimit full(1024);
  const std::string lines[] = {std::string(1030, 'x') + "\n", std::string(100000, 'x') + "\n"};
  for (const std::string& line : lines) {
    std::unique_ptr<TextStream> stream = TextStream::OpenForWriting("full.cnv");
    ASSERT_NE(stream, nullptr);
    bool put = stream->PutLine(line);
    bool closed = stream->Close();
    // Either PutLine or Close may report the failure, depending on when the line reaches the file.
    EXPECT_FALSE(put && closed) << "line of " << line.size() << " characters";
    EXPECT_FALSE(stream->PutLine("more\n")) << "a failed stream stays failed";
  }
  // A failure shows on the line that reaches the file, or at the close.
  std::unique_ptr<TextStream> stream = TextStream::OpenForWriting("full.cnv");
  ASSERT_NE(stream, nullptr);
  // This text, with no newline, reaches the file within PutLine, so PutLine itself fails. The file
  // holds exactly the 1024 bytes the limit allows.
  EXPECT_FALSE(stream->PutLine(std::string(100000, 'x')));
  EXPECT_FALSE(stream->PutLine("more\n"));
  EXPECT_EQ(fs::file_size("full.cnv"), 1024u);
}

TEST_F(HostTest, ReportsAReadFailure) {
  // Reading /proc/self/mem at offset 0 fails with EIO.
  std::unique_ptr<TextStream> stream = TextStream::OpenForReading("/proc/self/mem");
  if (!stream) GTEST_SKIP() << "no /proc/self/mem";
  std::string line;
  // A failed read is not an end of file: GetLine returns false and ReadFailed tells the two apart,
  // and later calls keep failing.
  EXPECT_FALSE(stream->GetLine(line));
  EXPECT_TRUE(stream->ReadFailed());
  EXPECT_FALSE(stream->GetLine(line));
}

TEST_F(HostTest, ProgramPathIsTheRunningBinary) {
  // From a working directory unrelated to the binary, with an unhelpful argv[0].
  for (const char* argv0 : {"dos_tests", "./elsewhere/dos_tests", static_cast<const char*>(nullptr)}) {
    // No argv[0] here names the binary from this working directory, and one is null, so the result
    // cannot be built from argv[0] alone.
    std::string path = ProgramPath(argv0);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/') << path;
    struct stat self, reported;
    ASSERT_EQ(::stat("/proc/self/exe", &self), 0);
    ASSERT_EQ(::stat(path.c_str(), &reported), 0) << path;
    // Inode and device together identify the file, whatever path spells it.
    EXPECT_EQ(self.st_ino, reported.st_ino) << path;
    EXPECT_EQ(self.st_dev, reported.st_dev) << path;
    EXPECT_EQ(fs::path(path).filename(), "dos_tests");
  }
}

TEST_F(HostTest, DateAndTimeAreLocal) {
  // A zone fourteen hours east of UTC: local time differs from UTC in date and hour.
  const char* old_tz = std::getenv("TZ");
  // TZ is copied, since setenv may invalidate the pointer getenv returned.
  std::string saved = old_tz ? old_tz : "";
  ::setenv("TZ", "XYZ-14", 1);
  ::tzset();
  date d{};
  time t{};
  std::tm expected{};
  for (int attempt = 0; attempt < 3; ++attempt) {
    // UTC plus 14 hours, broken down by gmtime_r, is the wall clock in the zone XYZ-14, worked out
    // without the host's own local conversion.
    std::time_t before = std::time(nullptr) + 14 * 3600;
    getdate(&d);
    gettime(&t);
    std::time_t after = std::time(nullptr) + 14 * 3600;
    // There are up to three tries; a try counts only if the minute did not change across the
    // getdate and gettime calls.
    if (before / 60 == after / 60) {
      ::gmtime_r(&before, &expected);
      break;
    }
  }
  // TZ is restored before any check runs.
  if (old_tz) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
  // date holds the full year and a month counted from 1, while std::tm counts years from 1900 and
  // months from 0.
  EXPECT_EQ(d.da_year, expected.tm_year + 1900);
  EXPECT_EQ(d.da_mon, expected.tm_mon + 1);
  EXPECT_EQ(d.da_day, expected.tm_mday);
  EXPECT_EQ(t.ti_hour, expected.tm_hour);
  EXPECT_EQ(t.ti_min, expected.tm_min);
}

}  // namespace
}  // namespace dos
