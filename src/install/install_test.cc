#include "install/install.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "common/report.h"
#include "host/fileops.h"
#include "common/sidefile.h"
#include "support/capture.h"
#include "support/onlyon.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::ScratchDirectory;
using testsupport::WriteFile;

// Stands in for the pass's test of another file: a file holds a wrap where
// its text says so; one that cannot be read gives no answer.
std::optional<bool> HoldsWrapMark(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  return ReadFile(path).find("wrapped") != std::string::npos;
}

// What the host's folder alone shows of an installation: permission bits,
// second names elsewhere, paths with their folder. The rules and failures
// themselves are the table of install_table_test.cc.

// An input file and its work file in a temporary directory. SetUp starts
// afresh in a new directory each time it is called.
class RenameFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    options_ = Options{};
    pass_ = PassResult{};
    installer_.emplace(capture_.report(), options_, files_, HoldsWrapMark);
    scratch_.emplace("install");
    dir_ = scratch_->path();
    input_ = Path("Foo.c");
    work_ = Path("Foo.cnv");
    backup_ = Path("Foo.bak");
    WriteFile(input_, "old\r\n");
    WriteFile(work_, "new\r\n");
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Installs `work`, the work file of a pass over `input` that found pass_,
  // the input read as it is now unless the test says otherwise.
  Result<FileOutcome> Install(const std::string& input, const std::string& work) {
    pass_.outputfile = work;
    if (!read_as_) pass_.inputstate = host::ExactFileState(context_, input);
    return installer_->RenameFiles(FileNames(input, options_, files_), pass_);
  }

  std::string Rename(const std::string& input, const std::string& work) {
    capture_.console().Take();
    Result<FileOutcome> outcome = Install(input, work);
    EXPECT_TRUE(outcome.ok()) << outcome.failure().message;
    return capture_.console().Take();
  }

  // As a run does it: the rules decide during the pass, which has read the
  // whole file (and found a wrap in it where `holdswrap`), then the
  // installation.
  std::string Convert(const std::string& input, const std::string& work, bool holdswrap = false) {
    PassFacts facts;
    facts.holdswrap = holdswrap;
    facts.complete = true;
    pass_.holdswrap = holdswrap;
    // The pass decides before it makes the work file.
    std::string aside = (dir_.parent_path() / (dir_.filename().string() + ".work")).string();
    bool made = fs::exists(work);
    if (made) fs::rename(work, aside);
    pass_.decision = installer_->Decide(FileNames(input, options_, files_), facts);
    // Nor does it make one for a file it keeps as it is.
    if (made && pass_.decision.how != Installation::kLeftUnchanged) fs::rename(aside, work);
    fs::remove(aside);
    return Rename(input, work);
  }

  // Every name in the directory, with its content.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
      files[entry.path().filename().string()] = ReadFile(entry.path());
    }
    return files;
  }

  testsupport::CapturingReporter capture_;
  host::Context context_;
  host::HostFileSystem files_{context_};
  std::optional<ScratchDirectory> scratch_;
  fs::path dir_;
  std::string input_, work_, backup_;
  Options options_;
  PassResult pass_;
  std::optional<Installer> installer_;
  bool read_as_ = false;  // pass_.inputstate set by the test
};

// One that holds exactly the input's bytes: replacing it loses nothing.
TEST_F(RenameFilesTest, ABackupOfAnEarlierRunIsReplacedEvenReadOnly) {
  for (fs::perms mode : {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                         fs::perms::owner_read | fs::perms::owner_write}) {
    SetUp();
    WriteFile(backup_, "old\r\n");
    fs::permissions(backup_, mode);
    pass_.changesmade = 1;
    EXPECT_EQ(Convert(input_, work_), "1 change(s) made.\n");
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"Foo.c", "new\r\n"}, {"Foo.bak", "old\r\n"}}));
    EXPECT_EQ(fs::status(backup_).permissions(), fs::status(input_).permissions());
  }
}

// The pass gives the work file the input's permissions as it makes it.
TEST_F(RenameFilesTest, TheInstalledFileKeepsThePermissionBitsOfTheInput) {
  SKIP_UNLESS_LINUX("permission bits; install_windows_test.cc has the Windows attributes");
  for (fs::perms mode : {fs::perms(0640), fs::perms(0755), fs::perms(0604)}) {
    SetUp();
    fs::permissions(input_, mode);
    {
      std::unique_ptr<host::TextStream> in = host::TextStream::OpenForReading(input_);
      std::unique_ptr<host::TextStream> work = host::TextStream::OpenForWriting(context_, work_);
      ASSERT_TRUE(in && work);
      work->KeepPermissionsOf(*in);
      ASSERT_TRUE(work->PutLine("converted\n") && work->Close());
    }
    ASSERT_EQ(fs::status(work_).permissions(), mode);
    pass_.changesmade = 1;
    Rename(input_, work_);
    EXPECT_EQ(fs::status(input_).permissions(), mode);
    EXPECT_EQ(fs::status(backup_).permissions(), mode);
  }
}

// The path as the messages show it: the scratch directory upper-cased.
std::string Shown(const fs::path& dir, const std::string& name) {
  std::string shown = dir.string();
  for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return shown + static_cast<char>(fs::path::preferred_separator) + name;
}

// The messages name a path with its folder, the folder upper-cased as the
// name is, the extensions the program gives as it spells them.
TEST_F(RenameFilesTest, AnInputThatCannotBeMovedAwayEndsTheRunAsItWas) {
  // A backup path that no rename can take and that is no backup: a directory.
  fs::create_directories(backup_);
  WriteFile(Path("Foo.bak/keep"), "kept\r\n");
  pass_.changesmade = 1;
  Result<FileOutcome> outcome = Install(input_, work_);
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.failure().message, "Cannot rename " + Shown(dir_, "FOO.C") + " to " + Shown(dir_, "FOO.bak") + "\n");
  EXPECT_EQ(outcome.failure().concerns, input_);
  EXPECT_EQ(capture_.console().Text(), "");
  EXPECT_EQ(ReadFile(input_), "old\r\n");
  EXPECT_FALSE(fs::exists(work_));
  EXPECT_EQ(ReadFile(Path("Foo.bak/keep")), "kept\r\n");
}

// The input is back where it was with its permission bits.
TEST_F(RenameFilesTest, AWorkFileThatCannotBeInstalledLeavesTheInputAsItWas) {
  SKIP_UNLESS_LINUX("permission bits, and the Linux installation's own failure (Windows installs through the system's replace service)");
  // The input moves to its backup path, then the work file cannot follow:
  // here it is gone by the time it is installed.
  fs::remove(work_);
  fs::permissions(input_, fs::perms(0640));
  pass_.changesmade = 1;
  Result<FileOutcome> outcome = Install(input_, work_);
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.failure().message, "Cannot rename " + Shown(dir_, "FOO.cnv") + " to " + Shown(dir_, "FOO.C") + "\n");
  EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"Foo.c", "old\r\n"}}));
  EXPECT_EQ(fs::status(input_).permissions(), fs::perms(0640));
}

// Nothing is changed by name on a backup: a read-only older backup with a
// second name elsewhere keeps its mode and text there when it is replaced.
TEST_F(RenameFilesTest, ReplacingABackupChangesNoOtherNameOfIt) {
  SKIP_UNLESS_LINUX("hard links");
  WriteFile(backup_, "old\r\n");
  fs::create_directory(Path("elsewhere"));
  fs::create_hard_link(backup_, Path("elsewhere/kept"));
  fs::permissions(backup_, fs::perms(0444));
  pass_.changesmade = 1;
  EXPECT_EQ(Convert(input_, work_), "1 change(s) made.\n");
  EXPECT_EQ(ReadFile(backup_), "old\r\n");
  EXPECT_FALSE(fs::equivalent(backup_, Path("elsewhere/kept")));
  EXPECT_EQ(ReadFile(Path("elsewhere/kept")), "old\r\n");
  EXPECT_EQ(fs::status(Path("elsewhere/kept")).permissions(), fs::perms(0444));
}

}  // namespace
