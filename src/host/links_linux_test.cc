// The installation's host calls: second names and one-step renames never
// reach through a symbolic link, and never change what one leads to.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/folder.h"
#include "host/folderlock.h"
#include "host/links.h"
#include "host/replacefile.h"
#include "host/textstream.h"
#include "support/scratch.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

class LinksTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile("input.c", "original\n");
    fs::create_directory("elsewhere");
    WriteFile("elsewhere/secret", "secret\n");
    fs::permissions("elsewhere/secret", fs::perms(0600));
  }

  // The file outside the folder, as it was.
  static void ExpectSecretUntouched() {
    EXPECT_EQ(ReadFile("elsewhere/secret"), "secret\n");
    EXPECT_EQ(fs::status("elsewhere/secret").permissions(), fs::perms(0600));
  }

  static ino_t Inode(const std::string& path) {
    struct stat st;
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_ino;
  }

  testsupport::ScratchDirectory scratch_{"links", testsupport::ScratchDirectory::kEnter};
  Context context_;
};

TEST_F(LinksTest, ALinkIsASecondNameAndNeverReplacesAnything) {
  ASSERT_EQ(LinkExact(context_, "input.c", "input.bak"), LinkMade::kMade);
  EXPECT_EQ(Inode("input.bak"), Inode("input.c"));
  fs::create_symlink("elsewhere/secret", "taken.bak");
  EXPECT_EQ(LinkExact(context_, "input.c", "taken.bak"), LinkMade::kFailed);
  EXPECT_TRUE(fs::is_symlink("taken.bak"));
  ExpectSecretUntouched();
}

TEST_F(LinksTest, AFreshNameIsHiddenBesideTheBackupAndNew) {
  std::string first, second;
  ASSERT_EQ(LinkToFreshName(context_, "input.c", "input.bak", first), LinkMade::kMade);
  ASSERT_EQ(LinkToFreshName(context_, "input.c", "input.bak", second), LinkMade::kMade);
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind(".incwrap.", 0), 0u) << first;
  EXPECT_EQ(first.size(), std::string(".incwrap.").size() + 6) << first;
  EXPECT_EQ(Inode(first), Inode("input.c"));
}

// The fresh name holds no part of the backup's name, so it fits wherever
// that does: beside a backup whose name is at the limit too.
TEST_F(LinksTest, AFreshNameFitsBesideTheLongestBackupName) {
  std::string stem(251, 'n');
  WriteFile(stem + ".c", "long\n");
  std::string fresh;
  ASSERT_EQ(LinkToFreshName(context_, stem + ".c", stem + ".bak", fresh), LinkMade::kMade);
  EXPECT_EQ(fresh.rfind(".incwrap.", 0), 0u) << fresh;
  EXPECT_EQ(Inode(fresh), Inode(stem + ".c"));
}

// A link put at the backup path (the race an older chmod by name lost) is
// swapped away or replaced as a name; what it leads to stays as it was.
TEST_F(LinksTest, ALinkAtTheBackupPathIsMovedNeverFollowed) {
  fs::create_symlink("elsewhere/secret", "input.bak");
  std::string fresh;
  ASSERT_EQ(LinkToFreshName(context_, "input.c", "input.bak", fresh), LinkMade::kMade);
  Exchange swapped = ExchangeExact(context_, fresh, "input.bak");
  if (swapped == Exchange::kNotSupported) GTEST_SKIP() << "this file system swaps no names";
  ASSERT_EQ(swapped, Exchange::kDone);
  EXPECT_EQ(ReadFile("input.bak"), "original\n");
  EXPECT_TRUE(fs::is_symlink(fresh));
  ExpectSecretUntouched();
}

TEST_F(LinksTest, ReplacingTakesTheNameNotWhatItLeadsTo) {
  fs::create_symlink("elsewhere/secret", "input.bak");
  WriteFile("work.cnv", "converted\n");
  EXPECT_EQ(RenameReplacing(context_, "work.cnv", "input.bak"), 0);
  EXPECT_FALSE(fs::is_symlink("input.bak"));
  EXPECT_EQ(ReadFile("input.bak"), "converted\n");
  ExpectSecretUntouched();
  fs::create_directory("dir.bak");
  EXPECT_NE(RenameReplacing(context_, "input.c", "dir.bak"), 0);
  EXPECT_EQ(ReadFile("input.c"), "original\n");
}

TEST_F(LinksTest, AnExactRenameFailsWhereAnythingIsThere) {
  fs::create_symlink("elsewhere/missing", "dangling.bak");
  EXPECT_NE(RenameExact(context_, "input.c", "dangling.bak"), 0);
  EXPECT_EQ(ReadFile("input.c"), "original\n");
  EXPECT_EQ(RenameExact(context_, "input.c", "moved.c"), 0);
  EXPECT_EQ(ReadFile("moved.c"), "original\n");
}

TEST_F(LinksTest, SameFileTellsSecondNamesFromCopies) {
  fs::copy_file("input.c", "copy.c");
  fs::create_hard_link("input.c", "second.c");
  fs::create_symlink("input.c", "link.c");
  EXPECT_TRUE(SameFileExact(context_, "input.c", "second.c"));
  EXPECT_FALSE(SameFileExact(context_, "input.c", "copy.c"));
  EXPECT_FALSE(SameFileExact(context_, "input.c", "link.c"));
  EXPECT_FALSE(SameFileExact(context_, "input.c", "missing.c"));
}

// A file compared goes only while it is that file, as it was: one saved at
// its path since, by rename or in place, stays where it is, and nothing
// else is left behind.
TEST_F(LinksTest, AFileComparedGoesOnlyWhileItIsThatFile) {
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    bool removed;
  };
  const Case cases[] = {
      {"nothing happened", [] {}, true},
      {"saved anew by rename", [] {
         WriteFile("saved.tmp", "mine\n");
         fs::rename("saved.tmp", "in.cnv");
       }, false},
      {"written over in place", [] { WriteFile("in.cnv", "mine, longer\n"); }, false},
      {"gone", [] { fs::remove("in.cnv"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("in.cnv", "killed run's\n");
    std::optional<FileState> compared = ExactFileState(context_, "in.cnv");
    ASSERT_TRUE(compared);
    c.meanwhile();
    bool there = fs::exists("in.cnv");
    std::string text = there ? ReadFile("in.cnv") : "";
    EXPECT_EQ(RemoveExactIfStill(context_, "in.cnv", *compared), c.removed);
    if (c.removed) {
      EXPECT_FALSE(fs::exists("in.cnv"));
    } else {
      EXPECT_EQ(ReadFile("in.cnv"), text);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
      EXPECT_NE(entry.path().filename().string().rfind(".incwrap.", 0), 0u) << entry.path();
    }
    fs::remove("in.cnv");
  }
}

// A hidden leftover goes only where its name shows the backup it was made
// beside and its bytes are kept there (or it is a second name of a file
// there, killed before the swap): each state a killed installation leaves,
// and hidden files of the user's that only look like one.
TEST_F(LinksTest, ALeftoverGoesOnlyWhereItsBytesAreKeptAsItsNameSays) {
  struct Case {
    const char* what;
    // Lays the folder down beside input.c ("original"); gives the
    // leftover's name.
    std::function<std::string(Context&)> lays;
    std::optional<std::string> kept_at;
  };
  auto fresh_beside = [](Context& context, const std::string& from, const std::string& backup) {
    std::string fresh;
    EXPECT_EQ(LinkToFreshName(context, from, backup, fresh), LinkMade::kMade);
    return fresh;
  };
  const Case cases[] = {
      {"killed before the swap: a second name of the input beside its older backup",
       [&](Context& context) {
         WriteFile("input.bak", "older\n");
         return fresh_beside(context, "input.c", "input.bak");
       },
       "input.c"},
      {"the same, the older backup gone since: nothing tells whose it is",
       [&](Context& context) {
         WriteFile("input.bak", "older\n");
         std::string fresh = fresh_beside(context, "input.c", "input.bak");
         fs::remove("input.bak");
         return fresh;
       },
       std::nullopt},
      {"killed after the swap: the older backup, its bytes nowhere else",
       [&](Context& context) {
         WriteFile("input.bak", "older\n");
         std::string fresh = fresh_beside(context, "input.c", "input.bak");
         EXPECT_EQ(ExchangeExact(context, fresh, "input.bak"), Exchange::kDone);
         return fresh;
       },
       std::nullopt},
      {"killed after the swap: the older backup, of the bytes now at the backup",
       [&](Context& context) {
         WriteFile("input.bak", "original\n");
         std::string fresh = fresh_beside(context, "input.c", "input.bak");
         EXPECT_EQ(ExchangeExact(context, fresh, "input.bak"), Exchange::kDone);
         return fresh;
       },
       "input.bak"},
      {"a second name of the older backup, made to come back from",
       [&](Context& context) {
         WriteFile("input.bak", "older\n");
         return fresh_beside(context, "input.bak", "input.bak");
       },
       "input.bak"},
      {"made beside another backup name, the bytes at this one",
       [&](Context& context) {
         WriteFile("input.bak", "original\n");
         WriteFile("other.bak", "other\n");
         std::string fresh = fresh_beside(context, "other.bak", "other.bak");
         fs::remove(fresh);
         fs::copy_file("input.bak", fresh);
         return fresh;
       },
       std::nullopt},
      {"the user's own, its bytes at a plain name",
       [](Context&) {
         WriteFile(".incwrap.config", "original\n");
         WriteFile("settings.bak", "original\n");
         return std::string(".incwrap.config");
       },
       std::nullopt},
      {"the user's own, a second name of a file and its backup",
       [](Context&) {
         WriteFile("input.bak", "original\n");
         fs::create_hard_link("input.c", ".incwrap.Zz0000");
         return std::string(".incwrap.Zz0000");
       },
       std::nullopt},
      {"as earlier versions named it, a copy of the backup it names",
       [](Context&) {
         WriteFile("input.bak", "older\n");
         fs::copy_file("input.bak", ".input.bak.Xy34Zw");
         return std::string(".input.bak.Xy34Zw");
       },
       "input.bak"},
      {"as earlier versions named it, a copy of another file",
       [](Context&) {
         WriteFile("input.bak", "older\n");
         fs::copy_file("input.c", ".input.bak.Xy34Zw");
         return std::string(".input.bak.Xy34Zw");
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScratchDirectory inner{"leftover", testsupport::ScratchDirectory::kEnter};
    WriteFile("input.c", "original\n");
    Context context;
    std::string leftover = c.lays(context);
    std::vector<std::string> listed = FreshNamesLeft(context, "", false);
    EXPECT_NE(std::find(listed.begin(), listed.end(), leftover), listed.end()) << leftover;
    EXPECT_EQ(LeftoverKeptAt(context, leftover), c.kept_at) << leftover;
  }
}

// What the listing of the entered folder, taken under the run's lock or by a
// run that changes no file, tells without asking: only that no entry is at a
// backup or work file name it did not hold, in that folder, while the lock
// is held (or the folder entered) and nothing showed otherwise.
class ListingTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.bak", "B.BAK", "c.Bak", "d.c", "e.bakx", "F.CNV"}) WriteFile(name, "text\n");
    fs::create_directory("sub");
  }

  // Enters the working folder, takes its lock where `locked`, and lists it,
  // for a run that changes no file where `list_only`.
  void EnterAndList(bool locked, bool list_only = false) {
    top_ = TopFolder::Open("");
    folder_ = Folder::Enter(context_, *top_, "", "");
    if (locked) {
      lock_ = FolderLock::Take(context_, "", [] {});
      ASSERT_NE(lock_, nullptr);
    }
    FreshNamesLeft(context_, "", list_only);
  }

  // The paths MayExist answers "no" for, of those asked.
  std::vector<std::string> KnownAbsent() {
    std::vector<std::string> absent;
    for (const char* path : {"a.bak", "A.BAK", "b.bak", "c.bak", "x.bak", "X.Bak", "d.c", "y.c", "e.bakx",
                             "d.c.bak", ".bak", "bak", "f.cnv", "x.Cnv", "sub/x.bak", "sub/x.cnv", "sub/", ""}) {
      if (!MayExist(context_, path)) absent.push_back(path);
    }
    return absent;
  }

  testsupport::ScratchDirectory scratch_{"listing", testsupport::ScratchDirectory::kEnter};
  Context context_;
  std::shared_ptr<const TopFolder> top_;
  std::unique_ptr<Folder> folder_;
  std::unique_ptr<FolderLock> lock_;
};

const std::vector<std::string> kUnlisted = {"x.bak", "X.Bak", "d.c.bak", ".bak", "x.Cnv"};

TEST_F(ListingTest, UnderTheLockOnlyUnlistedBackupNamesOfTheFolderAreKnownAbsent) {
  EXPECT_EQ(KnownAbsent(), std::vector<std::string>{});  // nothing listed yet
  EnterAndList(true);
  EXPECT_EQ(KnownAbsent(), kUnlisted);
  lock_.reset();
  EXPECT_EQ(KnownAbsent(), std::vector<std::string>{});
}

TEST_F(ListingTest, WithoutTheLockNothingIsKnown) {
  EnterAndList(false);
  EXPECT_EQ(KnownAbsent(), std::vector<std::string>{});
}

TEST_F(ListingTest, AnotherFolderEnteredEndsWhatWasKnown) {
  EnterAndList(true);
  folder_ = Folder::Enter(context_, *top_, "", "sub/");
  EXPECT_EQ(KnownAbsent(), std::vector<std::string>{});
}

// A list-only run takes no lock and makes no entry: what its listing showed
// holds while the folder is entered, and no longer.
TEST_F(ListingTest, AListOnlyRunKnowsWhileTheFolderIsEntered) {
  EnterAndList(false, true);
  EXPECT_EQ(KnownAbsent(), kUnlisted);
  folder_ = Folder::Enter(context_, *top_, "", "sub/");
  EXPECT_EQ(KnownAbsent(), std::vector<std::string>{});
  folder_ = Folder::Enter(context_, *top_, "", "");
  EXPECT_EQ(KnownAbsent(), std::vector<std::string>{});  // entered again, not listed again
  FreshNamesLeft(context_, "", true);
  EXPECT_EQ(KnownAbsent(), kUnlisted);
  folder_.reset();
  EXPECT_EQ(KnownAbsent(), std::vector<std::string>{});
}

// Something other than a run made an entry since the listing: from then on
// nothing is taken as known.
TEST_F(ListingTest, AnEntryFoundThatTheListingDidNotHoldEndsWhatWasKnown) {
  struct Found {
    const char* what;
    std::function<void(Context&)> finds;
  };
  const Found cases[] = {
      {"at the backup path, by the installation",
       [](Context& context) {
         WriteFile("input.c", "old\n");
         WriteFile("input.cnv", "new\n");
         std::optional<FileState> read = ExactFileState(context, "input.c");
         WriteFile("input.bak", "older\n");
         EXPECT_EQ(InstallWithBackup(context, "input.c", "input.cnv", "input.bak", *read,
                                     [](const std::optional<FileState>&) { return false; }),
                   InstallOutcome::kBackupKept);
       }},
      {"at the work file's path, as the pass makes it",
       [](Context& context) {
         WriteFile("input.cnv", "other\n");
         EXPECT_EQ(TextStream::OpenForWriting(context, "input.cnv", false), nullptr);
       }},
  };
  for (const Found& c : cases) {
    SCOPED_TRACE(c.what);
    EnterAndList(true);
    ASSERT_EQ(KnownAbsent(), kUnlisted);
    c.finds(context_);
    EXPECT_EQ(KnownAbsent(), std::vector<std::string>{});
    lock_.reset();
  }
}

}  // namespace
}  // namespace host
