// The directory search and the tree search on Linux.
#include <algorithm>

#include "host/internal/host_linux_test.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;
using namespace std::string_literals;

struct SearchCase {
  std::string spec;
  std::vector<std::string> names;
};

TEST_F(HostTest, SearchYieldsOrdinaryFilesInOrder) {
  WriteSelfNamed({"d/b.c", "d/A.C", "d/a.c", "d/B.h", "d/noext", "d/foo.cpp", "d/foo.c.orig", "d/.hidden.c", "d/.c"});
  fs::create_directory("d/sub.c");
  Link("b.c", "d/link.c");
  Link("missing.c", "d/dangling.c");
  Link("sub.c", "d/dirlink.c");
  Link("../d/.hidden.c", "d/hiddenlink.c");  // a link to a dot-name is still an ordinary file
  ASSERT_EQ(::mkfifo("d/pipe.c", 0644), 0);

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
  for (const SearchCase& c : cases) {
    EXPECT_EQ(Search(c.spec), c.names) << "spec \"" << c.spec << "\"";
  }
}

TEST_F(HostTest, SearchFindsEachSpellingAsItsOwnFile) {
  WriteSelfNamed({"Foo.c", "foo.c", "FOO.C"});
  const std::vector<std::string> expected = {"FOO.C", "Foo.c", "foo.c"};
  ASSERT_EQ(Search("F?O.c"), expected);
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
  WriteSelfNamed({"C:x.c", "d/C:x.c", "a\\b.c", "a/b.c", " blank.c", "d/ blank.c", "d/x\\y.c", "ok.c", "d/ok.c"});
  EXPECT_EQ(Search("*.c"), std::vector<std::string>{"ok.c"});
  EXPECT_EQ(Search("*"), std::vector<std::string>{"ok.c"});
  EXPECT_EQ(Search(" blank.c"), std::vector<std::string>{});
  EXPECT_EQ(Search("a\\b.c"), std::vector<std::string>{"b.c"}) << "names a/b.c";
  EXPECT_EQ(Search("d/*.c"), (std::vector<std::string>{" blank.c", "C:x.c", "ok.c"}));
  EXPECT_EQ(Search("D\\*.C"), (std::vector<std::string>{" blank.c", "C:x.c", "ok.c"}));
  EXPECT_NE(TextStream::OpenForReading("D/C:X.C"), nullptr);
}

struct TreeResult {
  std::vector<std::string> found;
  std::vector<std::string> unreadable;
};

TreeResult SearchTree(const std::string& spec) {
  TreeResult result;
  result.found = FindInTree(spec, [&result](const std::string& below) { result.unreadable.push_back(below); });
  return result;
}

TEST_F(HostTest, TreeSearchWalksDepthFirstFilesBeforeSubdirectories) {
  WriteSelfNamed({"top/b.c",         "top/A.c",          "top/x.h",          "top/zeta/z.c",
                  "top/Util/u.c",    "top/Util/U2.C",    "top/Util/Deep/d.c", "top/util/lower.c",
                  "top/alpha/Deeper/e.c",                "top/lib.c/in.c",   "top/.git/hidden.c",
                  "top/.c",          "top/only/deep/er/most.c",              "outside/o.c"});
  fs::create_directory("top/empty");
  Link("../outside", "top/linkdir");        // a link to a directory is never entered
  Link("../outside/o.c", "top/linked.c");   // a link to a file is a file
  Link("Util", "top/Util.c");
  ASSERT_EQ(::mkfifo("top/Util/pipe.c", 0644), 0);

  // Files of a directory in search order, then each subdirectory in the same
  // order, walked whole before the next.
  const std::vector<std::string> all_c = {"A.c",         "b.c",         "linked.c", "alpha/Deeper/e.c",
                                          "lib.c/in.c",  "only/deep/er/most.c",   "Util/u.c",
                                          "Util/U2.C",   "Util/Deep/d.c", "util/lower.c", "zeta/z.c"};
  // The same paths joined with the separator typed before the pattern.
  std::vector<std::string> all_c_backslashed = all_c;
  for (std::string& path : all_c_backslashed) std::replace(path.begin(), path.end(), '/', '\\');
  const struct {
    std::string spec;
    std::vector<std::string> found;
  } cases[] = {
      {"top/*.c", all_c},
      {"TOP\\*.C", all_c_backslashed},
      {"./top\\*.c", all_c_backslashed},
      {".\\top/*.c", all_c},
      {"./Top/*.c", all_c},
      {"top/*.h", {"x.h"}},
      {"top/MOST.C", {"only/deep/er/most.c"}},
      {"top/u?.c", {"Util/U2.C"}},
      {"top/*.x", {}},
      {"nodir/*.c", {}},
      {"top/b.c/*.c", {}},  // a file where the directory should be
      {"C:top/*.c", {}},
  };
  for (const auto& c : cases) {
    TreeResult result = SearchTree(c.spec);
    EXPECT_EQ(result.found, c.found) << "spec \"" << c.spec << "\"";
    EXPECT_EQ(result.unreadable, std::vector<std::string>{}) << "spec \"" << c.spec << "\"";
  }
  ASSERT_EQ(::chdir("top"), 0);
  EXPECT_EQ(SearchTree("*.c").found, all_c);
}

TEST_F(HostTest, TreeSearchKeepsOneSpellingPerDirectoryForAPlainName) {
  WriteSelfNamed({"FOO.C", "foo.c", "a/Foo.c", "a/FOO.C", "a/b/foo.c", "c/x.c"});
  EXPECT_EQ(SearchTree("foo.c").found, (std::vector<std::string>{"foo.c", "a/FOO.C", "a/b/foo.c"}));
  EXPECT_EQ(SearchTree("Foo.c").found, (std::vector<std::string>{"FOO.C", "a/Foo.c", "a/b/foo.c"}));
}

// Every listed path, joined to the specification's directory, must split
// back into the same directory and name, or later file operations would
// reach another file.
TEST_F(HostTest, TreeSearchListsOnlyNamesThatSplitBack) {
  WriteSelfNamed({"a\\b.c", "C:x.c", " blank.c", "ok.c", "s/C:y.c", "s/ lead.c", "s/back\\slash.c", "back\\d/in.c",
                  "C:/in.c", " d/in.c", "s/C:/in.c", "s/ e/in.c"});
  EXPECT_EQ(SearchTree("*.c").found, (std::vector<std::string>{"ok.c", "s/ lead.c", "s/C:y.c", "s/ e/in.c",
                                                               "s/C:/in.c"}));
  EXPECT_EQ(SearchTree("s/*.c").found,
            (std::vector<std::string>{" lead.c", "C:y.c", " e/in.c", "C:/in.c"}));
}

// The chain of directories whose names reach past the longest path the
// system takes; std::filesystem cannot remove it, so it is taken down here.
class DeepChain {
 public:
  DeepChain(const std::string& under, int levels) : under_(under), levels_(levels) {
    Descend([](const std::string& name) { EXPECT_EQ(::mkdir(name.c_str(), 0755), 0); });
    WriteFile("lost.c", "x");
    Return();
  }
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
  template <typename Step>
  void Descend(Step step) {
    home_ = ::open(".", O_RDONLY | O_DIRECTORY);
    EXPECT_EQ(::chdir(under_.c_str()), 0);
    for (int i = 0; i < levels_; ++i) {
      step(std::string(250, 'd'));
      EXPECT_EQ(::chdir(std::string(250, 'd').c_str()), 0);
    }
  }
  void Return() {
    EXPECT_EQ(::fchdir(home_), 0);
    ::close(home_);
  }

  std::string under_;
  int levels_;
  int home_ = -1;
};

// Each directory is opened relative to its parent, so no path is ever
// looked up whole: a tree deeper than PATH_MAX is searched to its bottom.
TEST_F(HostTest, TreeSearchReachesDirectoriesBeyondPathMax) {
  WriteSelfNamed({"t/a.c", "t/deep/b.c", "t/zz/c.c"});
  {
    DeepChain chain("t/deep", PATH_MAX / 251 + 1);
    TreeResult result = SearchTree("t/*.c");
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
  SetMode("t/shut", 0);
  SetMode("t/listonly", 0444);  // listed, but its files could not be opened
  TreeResult result = SearchTree("t/*.c");
  SetMode("t/shut", 0755);
  SetMode("t/listonly", 0755);
  EXPECT_EQ(result.found, (std::vector<std::string>{"a.c", "deep/b.c", "zz/c.c"}));
  EXPECT_EQ(result.unreadable, (std::vector<std::string>{"listonly", "shut"}));
  SetMode("t", 0300);
  EXPECT_EQ(SearchTree("t/*.c").unreadable, std::vector<std::string>{""});
  SetMode("t", 0755);
}

}  // namespace
}  // namespace host
