// The in-memory file system behaves as the host's does: each case runs on
// both, so a test that is handed the in-memory one learns what the host
// would do.
#include "hostfake/memory_filesystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostfake/failing_filesystem.h"
#include "support/scratch.h"

namespace hostfake {
namespace {

namespace fs = std::filesystem;

// Files made and looked at beside the file system under test.
class World {
 public:
  virtual ~World() = default;
  virtual void AddFile(const std::string& path, const std::string& text) = 0;
  virtual void AddDirectory(const std::string& path) = 0;
  virtual void AddHardLink(const std::string& existing, const std::string& path) = 0;
  virtual void AddSymbolicLink(const std::string& target, const std::string& path) = 0;
  // Writes into the file as it stands.
  virtual void WriteFile(const std::string& path, const std::string& text) = 0;
  virtual std::optional<std::string> Text(const std::string& path) = 0;
  virtual host::FileSystem& files() = 0;
};

// A fresh temporary directory that is also the working directory.
class HostWorld final : public World {
 public:
  void AddFile(const std::string& path, const std::string& text) override { testsupport::WriteFile(path, text); }
  void AddDirectory(const std::string& path) override { fs::create_directory(path); }
  void AddHardLink(const std::string& existing, const std::string& path) override {
    fs::create_hard_link(existing, path);
  }
  void AddSymbolicLink(const std::string& target, const std::string& path) override {
    fs::create_symlink(target, path);
  }
  void WriteFile(const std::string& path, const std::string& text) override { testsupport::WriteFile(path, text); }
  std::optional<std::string> Text(const std::string& path) override {
    if (!fs::is_regular_file(fs::symlink_status(path))) return std::nullopt;
    return testsupport::ReadFile(path);
  }
  host::FileSystem& files() override { return host_; }

 private:
  testsupport::ScratchDirectory scratch_{"hostfake", testsupport::ScratchDirectory::kEnter};
  host::Context context_;
  host::HostFileSystem host_{context_};
};

class MemoryWorld final : public World {
 public:
  void AddFile(const std::string& path, const std::string& text) override { memory_.AddFile(path, text); }
  void AddDirectory(const std::string& path) override { memory_.AddDirectory(path); }
  void AddHardLink(const std::string& existing, const std::string& path) override {
    memory_.AddHardLink(existing, path);
  }
  void AddSymbolicLink(const std::string& target, const std::string& path) override {
    memory_.AddSymbolicLink(target, path);
  }
  void WriteFile(const std::string& path, const std::string& text) override { memory_.WriteFile(path, text); }
  std::optional<std::string> Text(const std::string& path) override { return memory_.Text(path); }
  host::FileSystem& files() override { return memory_; }

 private:
  MemoryFileSystem memory_;
};

class FileSystemTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { Fresh(); }
  // Leaves the former world before making the next.
  void Fresh() {
    world_.reset();
    if (std::string(GetParam()) == "host") {
      world_ = std::make_unique<HostWorld>();
    } else {
      world_ = std::make_unique<MemoryWorld>();
    }
  }
  World& world() { return *world_; }
  host::FileSystem& files() { return world_->files(); }

 private:
  std::unique_ptr<World> world_;
};

TEST_P(FileSystemTest, ListsTheOrdinaryFilesOfADirectoryInSearchOrder) {
  world().AddFile("B.c", "");
  world().AddFile("a.c", "");
  world().AddFile("c.C", "");
  world().AddFile(".hidden", "");
  world().AddDirectory("sub");
  world().AddFile("sub/x.c", "");
  EXPECT_EQ(files().ListFiles(""), (std::vector<std::string>{"a.c", "B.c", "c.C"}));
  EXPECT_EQ(files().ListFiles("sub/"), std::vector<std::string>{"x.c"});
}

TEST_P(FileSystemTest, TellsKindsAndRemovesOnlyFiles) {
  world().AddFile("file.c", "text");
  world().AddDirectory("dir");
  EXPECT_EQ(files().ExactEntryKind("file.c"), host::EntryKind::kRegular);
  EXPECT_EQ(files().ExactEntryKind("dir"), host::EntryKind::kDirectory);
  EXPECT_EQ(files().ExactEntryKind("missing.c"), host::EntryKind::kNone);
  EXPECT_NE(files().RemoveExact("dir"), 0);
  EXPECT_NE(files().RemoveExact("missing.c"), 0);
  EXPECT_EQ(files().RemoveExact("file.c"), 0);
  EXPECT_EQ(files().ExactEntryKind("file.c"), host::EntryKind::kNone);
  EXPECT_EQ(files().ExactEntryKind("dir"), host::EntryKind::kDirectory);
}

TEST_P(FileSystemTest, TellsSecondNamesOfOneFile) {
#ifdef _WIN32
  // The installation there, one system call, asks for none.
  if (std::string(GetParam()) == "host") GTEST_SKIP() << "the Windows host tells no second names";
#endif
  world().AddFile("one.c", "same");
  world().AddFile("two.c", "same");
  world().AddHardLink("one.c", "one.bak");
  EXPECT_TRUE(files().SameFileExact("one.c", "one.bak"));
  EXPECT_FALSE(files().SameFileExact("one.c", "two.c"));
  EXPECT_FALSE(files().SameFileExact("one.c", "missing.c"));
}

// A file keeps its identity through a write and under a second name; its
// state moves on with a write, and a new file at its name is another one.
TEST_P(FileSystemTest, TellsFilesByIdentityAndState) {
#ifdef _WIN32
  if (std::string(GetParam()) == "host") GTEST_SKIP() << "the Windows host tells no second names";
#endif
  world().AddFile("one.c", "same");
  world().AddHardLink("one.c", "two.c");
  std::optional<host::FileState> before = files().ExactFileState("one.c");
  ASSERT_TRUE(before);
  EXPECT_EQ(files().ExactFileState("two.c"), before);
  world().WriteFile("one.c", "longer text");
  std::optional<host::FileState> written = files().ExactFileState("one.c");
  ASSERT_TRUE(written);
  EXPECT_TRUE(written->SameFile(*before));
  EXPECT_FALSE(*written == *before);
  world().AddFile("three.c", "same");
  EXPECT_FALSE(files().ExactFileState("three.c")->SameFile(*before));
  EXPECT_EQ(files().ExactFileState("missing.c"), std::nullopt);
}

// A symbolic link is an entry of its own kind; the byte comparison reads
// through one at the other path, and the listing shows one to an ordinary
// file as a file.
TEST_P(FileSystemTest, ComparesBytesAndListsLinksToFiles) {
#ifdef _WIN32
  if (std::string(GetParam()) == "host") GTEST_SKIP() << "wine makes no symbolic links";
#endif
  world().AddFile("in.c", "old\r\n");
  world().AddFile("copy.txt", "old\r\n");
  world().AddFile("other.txt", "old\n");
  world().AddDirectory("dir");
  world().AddSymbolicLink("copy.txt", "in.bak");
  world().AddSymbolicLink("dir", "link.d");
  EXPECT_EQ(files().ExactEntryKind("in.bak"), host::EntryKind::kSymbolicLink);
  EXPECT_TRUE(files().SameBytes("in.c", nullptr, "copy.txt"));
  EXPECT_TRUE(files().SameBytes("in.c", nullptr, "in.bak"));
  EXPECT_FALSE(files().SameBytes("in.c", nullptr, "other.txt"));
  EXPECT_FALSE(files().SameBytes("in.c", nullptr, "missing.txt"));
  EXPECT_FALSE(files().SameBytes("in.c", nullptr, "dir"));
  EXPECT_EQ(files().ListFiles(""), (std::vector<std::string>{"copy.txt", "in.bak", "in.c", "other.txt"}));
}

// What a link leads to is known by its identity: that of the file, never the
// link's own; nothing where the link leads nowhere.
TEST_P(FileSystemTest, TellsTheFileALinkLeadsTo) {
#ifdef _WIN32
  if (std::string(GetParam()) == "host") GTEST_SKIP() << "wine makes no symbolic links";
#endif
  world().AddFile("target.c", "text\n");
  world().AddSymbolicLink("target.c", "link.c");
  world().AddSymbolicLink("missing.c", "dangling.c");
  std::optional<host::FileIdentity> target = files().LinkedFileIdentity("target.c");
  ASSERT_TRUE(target);
  EXPECT_EQ(target, files().ExactFileState("target.c")->identity);
  EXPECT_EQ(files().LinkedFileIdentity("link.c"), target);
  EXPECT_FALSE(files().ExactFileState("link.c")->identity == *target);
  EXPECT_EQ(files().LinkedFileIdentity("dangling.c"), std::nullopt);
  EXPECT_EQ(files().LinkedFileIdentity("missing.c"), std::nullopt);
}

struct InstallCase {
  const char* what;
  enum { kNone, kFile, kDirectory } backup;
  bool may_replace;
  host::InstallOutcome outcome;
  std::optional<std::string> input, work, backup_after;
  std::optional<bool> asked;  // nothing: the hosts differ
  // Whether the state of the backup made is handed back, as the backup path
  // shows it afterwards (on Linux and in memory; Windows hands back none).
  bool handed_back;
};

TEST_P(FileSystemTest, InstallsWithABackupOrLeavesEveryFileAsItWas) {
  const InstallCase cases[] = {
      {"no backup yet", InstallCase::kNone, true, host::InstallOutcome::kInstalled, "new", std::nullopt, "old", false,
       true},
      {"a backup that may go", InstallCase::kFile, true, host::InstallOutcome::kInstalled, "new", std::nullopt, "old",
       true, false},
      {"a backup that must stay", InstallCase::kFile, false, host::InstallOutcome::kBackupKept, "old", "new", "older",
       true, false},
      {"a directory at the backup path", InstallCase::kDirectory, true, host::InstallOutcome::kNoBackup, "old", "new",
       std::nullopt, std::nullopt, false},
  };
  bool handing_host = true;
#ifdef _WIN32
  handing_host = std::string(GetParam()) != "host";
#endif
  for (const InstallCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    world().AddFile("in.c", "old");
    world().AddFile("in.cnv", "new");
    if (c.backup == InstallCase::kFile) world().AddFile("in.bak", "older");
    if (c.backup == InstallCase::kDirectory) world().AddDirectory("in.bak");
    bool asked = false;
    std::optional<host::FileState> made;
    host::InstallOutcome outcome =
        files().InstallWithBackup("in.c", "in.cnv", "in.bak", *files().ExactFileState("in.c"),
                                  [&](const std::optional<host::FileState>&) {
                                    asked = true;
                                    return c.may_replace;
                                  },
                                  &made);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(made.has_value(), c.handed_back && handing_host);
    if (made) {
      std::optional<host::FileState> backup = files().ExactFileState("in.bak");
      ASSERT_TRUE(backup);
      EXPECT_TRUE(made->SameFile(*backup));
    }
    if (c.asked) {
      EXPECT_EQ(asked, *c.asked);
    }
    EXPECT_EQ(world().Text("in.c"), c.input);
    EXPECT_EQ(world().Text("in.cnv"), c.work);
    EXPECT_EQ(world().Text("in.bak"), c.backup_after);
  }
}

TEST_P(FileSystemTest, ReplacesTheInputWithoutABackup) {
  world().AddFile("in.c", "old");
  world().AddFile("in.cnv", "new");
  EXPECT_EQ(files().ReplaceInput("in.c", "in.cnv", *files().ExactFileState("in.c")), host::InstallOutcome::kInstalled);
  EXPECT_EQ(world().Text("in.c"), "new");
  EXPECT_EQ(world().Text("in.cnv"), std::nullopt);
  EXPECT_EQ(files().ListFiles(""), std::vector<std::string>{"in.c"});
}

// The call chosen by name and count fails, changing nothing; the calls
// before and after it, and the other calls, are handed on.
TEST_P(FileSystemTest, FailsTheChosenCallOnly) {
  world().AddFile("a.c", "a");
  world().AddFile("b.c", "b");
  world().AddFile("c.c", "c");
  world().AddFile("in.c", "old");
  world().AddFile("in.cnv", "new");
  FailingFileSystem failing(files());
  failing.FailCall("RemoveExact", 2);
  failing.FailCall("InstallWithBackup", 1, host::InstallOutcome::kNoBackup);
  EXPECT_EQ(failing.RemoveExact("a.c"), 0);
  EXPECT_NE(failing.RemoveExact("b.c"), 0);
  EXPECT_EQ(failing.RemoveExact("c.c"), 0);
  EXPECT_EQ(files().ListFiles(""), (std::vector<std::string>{"b.c", "in.c", "in.cnv"}));
  host::FileState read = *failing.ExactFileState("in.c");
  auto may = [](const std::optional<host::FileState>&) { return true; };
  EXPECT_EQ(failing.InstallWithBackup("in.c", "in.cnv", "in.bak", read, may, nullptr),
            host::InstallOutcome::kNoBackup);
  EXPECT_EQ(world().Text("in.c"), "old");
  EXPECT_EQ(failing.InstallWithBackup("in.c", "in.cnv", "in.bak", read, may, nullptr),
            host::InstallOutcome::kInstalled);
  EXPECT_EQ(world().Text("in.c"), "new");
  EXPECT_EQ(world().Text("in.bak"), "old");
}

INSTANTIATE_TEST_SUITE_P(Both, FileSystemTest, ::testing::Values("host", "memory"));

// A failure injected where the work file goes leaves every file as it was.
TEST(MemoryFileSystemTest, AFailureLeavesEveryFileAsItWas) {
  MemoryFileSystem memory;
  memory.AddFile("in.c", "old");
  memory.AddFile("in.cnv", "new");
  memory.FailAt("in.c");
  host::FileState read = *memory.ExactFileState("in.c");
  EXPECT_EQ(memory.InstallWithBackup("in.c", "in.cnv", "in.bak", read,
                                     [](const std::optional<host::FileState>&) { return true; }, nullptr),
            host::InstallOutcome::kNotReplaced);
  EXPECT_EQ(memory.ReplaceInput("in.c", "in.cnv", read), host::InstallOutcome::kNotReplaced);
  EXPECT_EQ(memory.Text("in.c"), "old");
  EXPECT_EQ(memory.Text("in.cnv"), "new");
  EXPECT_EQ(memory.Text("in.bak"), std::nullopt);
}

}  // namespace
}  // namespace hostfake
