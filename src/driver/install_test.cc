/*
 * Tests how backup paths are named and how RenameFiles ends one file's run. Each test works in a
 * scratch directory holding Foo.c with "old" and its work file Foo.cnv with "new". It sets the
 * run's list-only flag and change count, calls RenameFiles with stdout captured, and compares the
 * printed summary with the directory's names and contents. SetUp resets the run state, so only a
 * test that calls RenameFiles twice sees a backup recorded by an earlier call.
 */
#include "driver/install.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "common/runstate.h"
#include "testsupport/scratch.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::ScratchDirectory;
using testsupport::WriteFile;

// Only the last extension gives way to ".bak", always in lower case, while the name keeps its
// case; a dot in a directory is no extension, so "dir.x/NAME" gains ".bak" instead of losing ".x".
TEST(BackupPathTest, DriveDirectoryAndNameWithBak) {
  EXPECT_EQ(BackupPath("FOO.C"), "FOO.bak");
  EXPECT_EQ(BackupPath("Foo.c"), "Foo.bak");
  EXPECT_EQ(BackupPath("NAME"), "NAME.bak");
  EXPECT_EQ(BackupPath("src/Foo.H"), "src/Foo.bak");
  EXPECT_EQ(BackupPath("dir.x/NAME"), "dir.x/NAME.bak");
  EXPECT_EQ(BackupPath("a.b.c"), "a.b.bak");
  EXPECT_EQ(BackupPath("C:\\SRC\\FOO.C"), "C:\\SRC\\FOO.bak");
}

// An input file and its work file in a temporary directory. SetUp starts
// afresh in a new directory each time it is called.
class RenameFilesTest : public testing::Test {
 protected:
  // Loop tests call SetUp again; emplace destroys the previous scratch directory object before
  // making the new one.
  void SetUp() override {
    ResetRunState();
    scratch_.emplace("install");
    dir_ = scratch_->path();
    input_ = Path("Foo.c");
    work_ = Path("Foo.cnv");
    backup_ = Path("Foo.bak");
    WriteFile(input_, "old\r\n");
    WriteFile(work_, "new\r\n");
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Returns what RenameFiles printed to stdout, which is the file's summary line or a warning.
  std::string Rename(const std::string& input, const std::string& work) {
    testing::internal::CaptureStdout();
    RenameFiles(input, work);
    return testing::internal::GetCapturedStdout();
  }

  // Every name in the directory, with its content.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
      files[entry.path().filename().string()] = ReadFile(entry.path());
    }
    return files;
  }

  std::optional<ScratchDirectory> scratch_;
  fs::path dir_;
  std::string input_, work_, backup_;
};

struct Outcome {
  int list_only;
  long changesmade;
  const char* summary;
  bool installed;
};

// Names a parameter in failure output by its mode and count, leaving out the expected summary.
void PrintTo(const Outcome& o, std::ostream* os) { *os << "-l " << o.list_only << ", " << o.changesmade << " changes"; }

class OutcomeTest : public RenameFilesTest, public testing::WithParamInterface<Outcome> {};

// With {0, 3} the summary reads "3 change(s) made." and Foo.c holds "new" while Foo.bak holds
// "old"; otherwise only Foo.c is expected, still holding "old".
TEST_P(OutcomeTest, PrintsTheSummaryAndInstallsOrDiscards) {
  run.options.ListOnly = static_cast<std::int16_t>(GetParam().list_only);
  run.changesmade = GetParam().changesmade;
  EXPECT_EQ(Rename(input_, work_), GetParam().summary);
  using Map = std::map<std::string, std::string>;
  if (GetParam().installed) {
    EXPECT_EQ(Files(), (Map{{"Foo.c", "new\r\n"}, {"Foo.bak", "old\r\n"}}));
  } else {
    EXPECT_EQ(Files(), (Map{{"Foo.c", "old\r\n"}}));
  }
}

// The last case checks that a six-digit count is printed in full.
INSTANTIATE_TEST_SUITE_P(Modes, OutcomeTest,
                         testing::Values(Outcome{0, 3, "3 change(s) made.\n", true},
                                         Outcome{0, 1, "1 change(s) made.\n", true},
                                         Outcome{0, 0, "No changes made.\n", false},
                                         Outcome{1, 2, "2 suggested change(s).\n", false},
                                         Outcome{1, 0, "No suggested changes.\n", false},
                                         Outcome{0, 100000, "100000 change(s) made.\n", true}));

// Foo.bak holds "older" as if left by an earlier run; with no other Foo.* file beside the input,
// since .cnv and .bak names are not counted, nothing may need it, so it gives way to Foo.c's "old"
// under both modes.
TEST_F(RenameFilesTest, ABackupOfAnEarlierRunIsReplacedEvenReadOnly) {
  for (fs::perms mode : {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                         fs::perms::owner_read | fs::perms::owner_write}) {
    SetUp();
    WriteFile(backup_, "older\r\n");
    fs::permissions(backup_, mode);
    run.changesmade = 1;
    EXPECT_EQ(Rename(input_, work_), "1 change(s) made.\n");
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"Foo.c", "new\r\n"}, {"Foo.bak", "old\r\n"}}));
  }
}

// The work file is made 0666 first, so the expected bits can only come from the input; the backup,
// being the moved input, keeps them as well.
TEST_F(RenameFilesTest, TheInstalledFileKeepsThePermissionBitsOfTheInput) {
  for (fs::perms mode : {fs::perms(0640), fs::perms(0755), fs::perms(0604)}) {
    SetUp();
    fs::permissions(input_, mode);
    fs::permissions(work_, fs::perms(0666));
    run.changesmade = 1;
    Rename(input_, work_);
    EXPECT_EQ(fs::status(input_).permissions(), mode);
    EXPECT_EQ(fs::status(backup_).permissions(), mode);
  }
}

// Foo.h's backup path is Foo.bak, which the first call made, so the second call must warn and
// leave Foo.h and Foo.bak alone.
TEST_F(RenameFilesTest, ABackupMadeEarlierInThisRunSurvives) {
  run.changesmade = 1;
  EXPECT_EQ(Rename(input_, work_), "1 change(s) made.\n");
  std::string header = Path("Foo.h");
  std::string header_work = Path("Foo.cnv");
  WriteFile(header, "header\r\n");
  WriteFile(header_work, "converted header\r\n");
  run.changesmade = 2;
  // The message shows the whole path upper-cased except the ".bak" extension, so the expected text
  // is built from the scratch path the same way.
  std::string shown = Path("FOO");  // the directory with the host's separator
  for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(Rename(header, header_work),
            "Warning -File " + shown + ".H left unchanged: its backup " + shown + ".bak was made earlier in this run.\n");
  EXPECT_EQ(Files(), (std::map<std::string, std::string>{
                         {"Foo.c", "new\r\n"}, {"Foo.bak", "old\r\n"}, {"Foo.h", "header\r\n"}}));
}

// A file with no changes, or one in list-only mode, makes no backup, so Foo.bak keeps Foo.c's
// original even though Foo.h shares its name.
TEST_F(RenameFilesTest, AFileWithoutChangesNeedsNoBackupSoSharingIsNoConflict) {
  run.changesmade = 1;
  Rename(input_, work_);
  std::string header = Path("Foo.h");
  WriteFile(header, "header\r\n");
  WriteFile(work_, "header\r\n");
  run.changesmade = 0;
  EXPECT_EQ(Rename(header, work_), "No changes made.\n");
  run.options.ListOnly = 1;
  WriteFile(work_, "header\r\n");
  run.changesmade = 1;
  EXPECT_EQ(Rename(header, work_), "1 suggested change(s).\n");
  EXPECT_EQ(Files(), (std::map<std::string, std::string>{
                         {"Foo.c", "new\r\n"}, {"Foo.bak", "old\r\n"}, {"Foo.h", "header\r\n"}}));
}

// Expects both the input and the work file to keep their content.
TEST_F(RenameFilesTest, AnInputThatCannotBeMovedAwayKeepsTheWorkFile) {
  // A backup path that no rename can take: a non-empty directory.
  fs::create_directories(backup_);
  WriteFile(Path("Foo.bak/keep"), "");
  run.changesmade = 1;
  EXPECT_EQ(Rename(input_, work_), "1 change(s) made.\n");
  EXPECT_EQ(ReadFile(input_), "old\r\n");
  EXPECT_EQ(ReadFile(work_), "new\r\n");
}

}  // namespace
