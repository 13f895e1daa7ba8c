#include "install/install.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "common/report.h"
#include "common/sidefile.h"
#include "support/capture.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::ScratchDirectory;
using testsupport::WriteFile;

// An input file and its work file in a temporary directory. SetUp starts
// afresh in a new directory each time it is called.
class RenameFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    options_ = Options{};
    pass_ = PassResult{};
    installer_.emplace(options_);
    scratch_.emplace("install");
    dir_ = scratch_->path();
    input_ = Path("Foo.c");
    work_ = Path("Foo.cnv");
    backup_ = Path("Foo.bak");
    WriteFile(input_, "old\r\n");
    WriteFile(work_, "new\r\n");
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Installs `work`, the work file of a pass over `input` that found pass_.
  FileOutcome Install(const std::string& input, const std::string& work) {
    pass_.outputfile = work;
    return installer_->RenameFiles(input, pass_);
  }

  std::string Rename(const std::string& input, const std::string& work) {
    testsupport::ConsoleCapture console;
    Install(input, work);
    return console.Text();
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
  Options options_;
  PassResult pass_;
  std::optional<Installer> installer_;
};

struct Outcome {
  bool list_only;
  long changesmade;
  const char* summary;
  bool installed;
};

void PrintTo(const Outcome& o, std::ostream* os) { *os << "-l " << o.list_only << ", " << o.changesmade << " changes"; }

class OutcomeTest : public RenameFilesTest, public testing::WithParamInterface<Outcome> {};

TEST_P(OutcomeTest, PrintsTheSummaryAndInstallsOrDiscards) {
  options_.ListOnly = GetParam().list_only;
  pass_.changesmade = GetParam().changesmade;
  EXPECT_EQ(Rename(input_, work_), GetParam().summary);
  using Map = std::map<std::string, std::string>;
  if (GetParam().installed) {
    EXPECT_EQ(Files(), (Map{{"Foo.c", "new\r\n"}, {"Foo.bak", "old\r\n"}}));
  } else {
    // List-only mode, and a pass without a replacement, make no work file: a
    // file of that name is the user's.
    EXPECT_EQ(Files(), (Map{{"Foo.c", "old\r\n"}, {"Foo.cnv", "new\r\n"}}));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, OutcomeTest,
                         testing::Values(Outcome{0, 3, "3 change(s) made.\n", true},
                                         Outcome{0, 1, "1 change(s) made.\n", true},
                                         Outcome{0, 0, "No changes made.\n", false},
                                         Outcome{1, 2, "2 suggested change(s).\n", false},
                                         Outcome{1, 0, "No suggested changes.\n", false},
                                         Outcome{0, 100000, "100000 change(s) made.\n", true}));

TEST_F(RenameFilesTest, ABackupOfAnEarlierRunIsReplacedEvenReadOnly) {
  for (fs::perms mode : {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                         fs::perms::owner_read | fs::perms::owner_write}) {
    SetUp();
    WriteFile(backup_, "older\r\n");
    fs::permissions(backup_, mode);
    pass_.changesmade = 1;
    EXPECT_EQ(Rename(input_, work_), "1 change(s) made.\n");
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"Foo.c", "new\r\n"}, {"Foo.bak", "old\r\n"}}));
  }
}

// The pass gives the work file the input's permissions as it makes it.
TEST_F(RenameFilesTest, TheInstalledFileKeepsThePermissionBitsOfTheInput) {
  for (fs::perms mode : {fs::perms(0640), fs::perms(0755), fs::perms(0604)}) {
    SetUp();
    fs::permissions(input_, mode);
    {
      std::unique_ptr<host::TextStream> in = host::TextStream::OpenForReading(input_);
      std::unique_ptr<host::TextStream> work = host::TextStream::OpenForWriting(work_);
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

TEST_F(RenameFilesTest, ABackupMadeEarlierInThisRunSurvives) {
  pass_.changesmade = 1;
  EXPECT_EQ(Rename(input_, work_), "1 change(s) made.\n");
  std::string header = Path("Foo.h");
  WriteFile(header, "header\r\n");
  std::string shown = Path("FOO");  // the directory with the host's separator
  for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string warning = "File " + shown + ".H left unchanged: its backup " + shown + ".bak was made earlier in this run.\n";
  // As the pass decides at the header's first replacement, in list-only
  // mode too; it then makes no work file.
  for (bool list_only : {true, false}) {
    options_.ListOnly = list_only;
    pass_.leftunchanged = installer_->LeftUnchangedWarning(header, pass_.holdswrap);
    ASSERT_TRUE(pass_.leftunchanged.has_value());
    EXPECT_EQ(*pass_.leftunchanged, warning);
    pass_.changesmade = 2;
    EXPECT_EQ(Rename(header, Path("Foo.cnv")), "Warning -" + warning);
  }
  EXPECT_EQ(Files(), (std::map<std::string, std::string>{
                         {"Foo.c", "new\r\n"}, {"Foo.bak", "old\r\n"}, {"Foo.h", "header\r\n"}}));
}

TEST_F(RenameFilesTest, AFileWithoutChangesNeedsNoBackupSoSharingIsNoConflict) {
  pass_.changesmade = 1;
  Rename(input_, work_);
  std::string header = Path("Foo.h");
  WriteFile(header, "header\r\n");
  WriteFile(work_, "header\r\n");
  pass_.changesmade = 0;
  EXPECT_EQ(Rename(header, work_), "No changes made.\n");
  options_.ListOnly = true;
  pass_.changesmade = 1;
  EXPECT_EQ(Rename(header, work_), "1 suggested change(s).\n");
  EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"Foo.c", "new\r\n"},
                                                        {"Foo.bak", "old\r\n"},
                                                        {"Foo.h", "header\r\n"},
                                                        {"Foo.cnv", "header\r\n"}}));
}

// The path as the messages show it: the scratch directory upper-cased.
std::string Shown(const fs::path& dir, const std::string& name) {
  std::string shown = dir.string();
  for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return shown + static_cast<char>(fs::path::preferred_separator) + name;
}

TEST_F(RenameFilesTest, AnInputThatCannotBeMovedAwayEndsTheRunAsItWas) {
  // A backup path that no rename can take and that is no backup: a directory.
  fs::create_directories(backup_);
  WriteFile(Path("Foo.bak/keep"), "kept\r\n");
  pass_.changesmade = 1;
  testsupport::Captured captured = testsupport::RunCapturing([&] { Install(input_, work_); });
  EXPECT_TRUE(captured.ended);
  EXPECT_EQ(captured.status, 1);
  EXPECT_EQ(captured.console,
            " : Error - Cannot rename " + Shown(dir_, "FOO.C") + " to " + Shown(dir_, "FOO.bak") + "\n");
  EXPECT_EQ(ReadFile(input_), "old\r\n");
  EXPECT_FALSE(fs::exists(work_));
  EXPECT_EQ(ReadFile(Path("Foo.bak/keep")), "kept\r\n");
}

TEST_F(RenameFilesTest, AWorkFileThatCannotBeInstalledLeavesTheInputAsItWas) {
  // The input moves to its backup path, then the work file cannot follow:
  // here it is gone by the time it is installed.
  fs::remove(work_);
  fs::permissions(input_, fs::perms(0640));
  pass_.changesmade = 1;
  testsupport::Captured captured = testsupport::RunCapturing([&] { Install(input_, work_); });
  EXPECT_TRUE(captured.ended);
  EXPECT_EQ(captured.status, 1);
  EXPECT_EQ(captured.console,
            " : Error - Cannot rename " + Shown(dir_, "FOO.cnv") + " to " + Shown(dir_, "FOO.C") + "\n");
  EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"Foo.c", "old\r\n"}}));
  EXPECT_EQ(fs::status(input_).permissions(), fs::perms(0640));
}

// Another file beside the input, and whether a backup found before the run
// may hold its former content: same name before the extension as spelled,
// and no work file or backup itself.
struct Neighbour {
  const char* name;
  bool shares_backup;
};

class NeighbourTest : public RenameFilesTest, public testing::WithParamInterface<Neighbour> {};

TEST_P(NeighbourTest, ABackupFoundBeforeTheRunIsReplacedOnlyWhenNoOtherFileMayOwnIt) {
  WriteFile(backup_, "older\r\n");
  WriteFile(Path(GetParam().name), "other\r\n");
  pass_.changesmade = 1;
  std::map<std::string, std::string> files = {{"Foo.c", "new\r\n"}, {"Foo.bak", "old\r\n"}, {GetParam().name, "other\r\n"}};
  std::string console = "1 change(s) made.\n";
  if (GetParam().shares_backup) {
    files = {{"Foo.c", "old\r\n"}, {"Foo.bak", "older\r\n"}, {GetParam().name, "other\r\n"}};
    console = "Warning -File " + Shown(dir_, "FOO.C") + " left unchanged: its backup " + Shown(dir_, "FOO.bak") +
              " may hold the former content of " + Shown(dir_, UpperCase(GetParam().name)) + ".\n";
  }
  EXPECT_EQ(Rename(input_, work_), console);
  EXPECT_EQ(Files(), files);
}

void PrintTo(const Neighbour& n, std::ostream* os) { *os << n.name; }

INSTANTIATE_TEST_SUITE_P(Names, NeighbourTest,
                         testing::Values(Neighbour{"Foo.h", true}, Neighbour{"Foo", true}, Neighbour{"Foo.c.h", false},
                                         Neighbour{"Foo.", true}, Neighbour{"foo.h", false}, Neighbour{"FOO.H", false},
                                         Neighbour{"Foo.CNV", false}, Neighbour{"Foo.Bak", false},
                                         Neighbour{"Foo1.h", false}, Neighbour{"Fo.h", false}));

TEST_F(RenameFilesTest, TheWarningNamesTheFirstSharingFileInSearchOrder) {
  WriteFile(backup_, "older\r\n");
  for (const char* name : {"Foo.y", "Foo.h", "Foo.bak2", "Foo.cnv"}) WriteFile(Path(name), "other\r\n");
  pass_.changesmade = 1;
  EXPECT_EQ(Rename(input_, work_), "Warning -File " + Shown(dir_, "FOO.C") + " left unchanged: its backup " +
                                       Shown(dir_, "FOO.bak") + " may hold the former content of " +
                                       Shown(dir_, "FOO.BAK2") + ".\n");
}

TEST_F(RenameFilesTest, ADirectoryOrALinkToOneSharesNoBackup) {
  WriteFile(backup_, "older\r\n");
  fs::create_directory(Path("Foo.d"));
  fs::create_directory_symlink("Foo.d", Path("Foo.l"));
  pass_.changesmade = 1;
  EXPECT_EQ(Rename(input_, work_), "1 change(s) made.\n");
  EXPECT_EQ(ReadFile(input_), "new\r\n");
  EXPECT_EQ(ReadFile(backup_), "old\r\n");
}

TEST_F(RenameFilesTest, ALinkToAnOrdinaryFileSharesTheBackup) {
  WriteFile(backup_, "older\r\n");
  WriteFile(Path("elsewhere.txt"), "other\r\n");
  fs::create_symlink("elsewhere.txt", Path("Foo.h"));
  pass_.changesmade = 1;
  EXPECT_EQ(Rename(input_, work_), "Warning -File " + Shown(dir_, "FOO.C") + " left unchanged: its backup " +
                                       Shown(dir_, "FOO.bak") + " may hold the former content of " +
                                       Shown(dir_, "FOO.H") + ".\n");
  EXPECT_EQ(ReadFile(input_), "old\r\n");
  EXPECT_FALSE(fs::exists(work_));
}

// A link at the backup path found before the run is replaced as a backup
// file is: the link goes, never what it points to.
TEST_F(RenameFilesTest, ALinkAtTheBackupPathIsReplacedNotItsTarget) {
  WriteFile(Path("target.txt"), "target\r\n");
  fs::create_symlink("target.txt", backup_);
  pass_.changesmade = 1;
  EXPECT_EQ(Rename(input_, work_), "1 change(s) made.\n");
  EXPECT_EQ(Files(), (std::map<std::string, std::string>{
                         {"Foo.c", "new\r\n"}, {"Foo.bak", "old\r\n"}, {"target.txt", "target\r\n"}}));
  EXPECT_FALSE(fs::is_symlink(backup_));
}

}  // namespace

namespace {

// Where the last step of an installation fails, everything is as it was
// before it began: the input, an older backup, and no other name left.
TEST_F(RenameFilesTest, AFailedInstallationLeavesAnOlderBackupAsItWas) {
  for (bool older_backup : {false, true}) {
    SetUp();
    if (older_backup) WriteFile(backup_, "older\r\n");
    fs::remove(work_);  // gone by the time it is installed: its rename fails
    pass_.changesmade = 1;
    testsupport::Captured captured = testsupport::RunCapturing([&] { Install(input_, work_); });
    EXPECT_EQ(captured.status, 1);
    std::map<std::string, std::string> files = {{"Foo.c", "old\r\n"}};
    if (older_backup) files["Foo.bak"] = "older\r\n";
    EXPECT_EQ(Files(), files) << "older backup: " << older_backup;
  }
}

// A file holding an earlier run's wrap keeps the backup found at its backup
// path, whoever may own it, and is replaced without a new backup.
TEST_F(RenameFilesTest, AFileHoldingAWrapKeepsTheFirstOriginal) {
  for (const char* neighbour : {"", "Foo.h"}) {
    SetUp();
    WriteFile(backup_, "first original\r\n");
    if (*neighbour != '\0') WriteFile(Path(neighbour), "other\r\n");
    pass_.changesmade = 1;
    pass_.holdswrap = true;
    EXPECT_EQ(Rename(input_, work_), "1 change(s) made.\n");
    std::map<std::string, std::string> files = {{"Foo.c", "new\r\n"}, {"Foo.bak", "first original\r\n"}};
    if (*neighbour != '\0') files[neighbour] = "other\r\n";
    EXPECT_EQ(Files(), files);
  }
}

// What a kill between the link and the last rename leaves: the backup a
// second name of the input. The next run installs the work file over it.
TEST_F(RenameFilesTest, ABackupThatIsASecondNameOfTheInputIsKept) {
  fs::create_hard_link(input_, backup_);
  WriteFile(Path("Foo.h"), "other\r\n");
  pass_.changesmade = 1;
  EXPECT_EQ(Rename(input_, work_), "1 change(s) made.\n");
  EXPECT_EQ(Files(), (std::map<std::string, std::string>{
                         {"Foo.c", "new\r\n"}, {"Foo.bak", "old\r\n"}, {"Foo.h", "other\r\n"}}));
}

}  // namespace

namespace {

// Nothing is changed by name on a backup: a read-only older backup with a
// second name elsewhere keeps its mode and text there when it is replaced.
TEST_F(RenameFilesTest, ReplacingABackupChangesNoOtherNameOfIt) {
  WriteFile(backup_, "older\r\n");
  fs::create_directory(Path("elsewhere"));
  fs::create_hard_link(backup_, Path("elsewhere/kept"));
  fs::permissions(backup_, fs::perms(0444));
  pass_.changesmade = 1;
  EXPECT_EQ(Rename(input_, work_), "1 change(s) made.\n");
  EXPECT_EQ(ReadFile(backup_), "old\r\n");
  EXPECT_EQ(ReadFile(Path("elsewhere/kept")), "older\r\n");
  EXPECT_EQ(fs::status(Path("elsewhere/kept")).permissions(), fs::perms(0444));
}

}  // namespace
