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

// An input file and its work file in a temporary directory. SetUp starts
// afresh in a new directory each time it is called.
class RenameFilesTest : public testing::Test {
 protected:
  // The decision on a work file beside a backup from before, for the cases
  // with a link at its path or those without.
  void DecidesOnTheWorkFileCompared(bool links);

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
  FileOutcome Install(const std::string& input, const std::string& work) {
    pass_.outputfile = work;
    if (!read_as_) pass_.inputstate = host::ExactFileState(input);
    return installer_->RenameFiles(input, pass_);
  }

  std::string Rename(const std::string& input, const std::string& work) {
    capture_.console().Take();
    Install(input, work);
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
    pass_.decision = installer_->Decide(input, facts);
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
  host::HostFileSystem files_;
  std::optional<ScratchDirectory> scratch_;
  fs::path dir_;
  std::string input_, work_, backup_;
  Options options_;
  PassResult pass_;
  std::optional<Installer> installer_;
  bool read_as_ = false;  // pass_.inputstate set by the test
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

// An editor saved the file while it was converted: the work file goes and
// the file stays as it now is, whether it was saved in place (its size and
// change time differ) or anew under its name (another file), or whether the
// pass itself saw it change while it read it.
TEST_F(RenameFilesTest, AFileChangedSinceItWasReadIsLeftUnchanged) {
  for (int how = 0; how < 3; ++how) {
    SetUp();
    pass_.changesmade = 1;
    read_as_ = true;
    pass_.inputstate = host::ExactFileState(input_);
    if (how == 0) WriteFile(input_, "edited in place\r\n");
    if (how == 1) {
      WriteFile(Path("saved.tmp"), "old\r\n");
      fs::rename(Path("saved.tmp"), input_);
    }
    pass_.changedwhileread = how == 2;
    EXPECT_EQ(Rename(input_, work_), "Warning -File " + UpperCase(input_) +
                                          " left unchanged: it changed while it was converted.\n") << how;
    std::string now = how == 0 ? "edited in place\r\n" : "old\r\n";
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"Foo.c", now}})) << how;
  }
}

// A backup this run made is known by what it is, not only by its name: a
// later file whose backup path reaches it under another name (a second
// name here; on a file system folding beyond ASCII, é.bak for É.bak) leaves
// it as it is.
TEST_F(RenameFilesTest, ABackupThisRunMadeIsKnownWhateverNameReachesIt) {
  pass_.changesmade = 1;
  EXPECT_EQ(Rename(input_, work_), "1 change(s) made.\n");
  std::string other = Path("Bar.c"), other_work = Path("Bar.cnv");
  WriteFile(other, "bar\r\n");
  WriteFile(other_work, "converted bar\r\n");
  fs::create_hard_link(backup_, Path("Bar.bak"));
  EXPECT_EQ(Convert(other, other_work), "Warning -File " + UpperCase(other) + " left unchanged: its backup " +
                                            UpperCase(Path("Bar")) + ".bak was made earlier in this run, from " +
                                            UpperCase(input_) + ".\n");
  EXPECT_EQ(ReadFile(backup_), "old\r\n");
  EXPECT_EQ(ReadFile(other), "bar\r\n");
  EXPECT_FALSE(fs::exists(other_work));
}

INSTANTIATE_TEST_SUITE_P(Modes, OutcomeTest,
                         testing::Values(Outcome{0, 3, "3 change(s) made.\n", true},
                                         Outcome{0, 1, "1 change(s) made.\n", true},
                                         Outcome{0, 0, "No changes made.\n", false},
                                         Outcome{1, 2, "2 suggested change(s).\n", false},
                                         Outcome{1, 0, "No suggested changes.\n", false},
                                         Outcome{0, 100000, "100000 change(s) made.\n", true}));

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
  std::string warning = "File " + shown + ".H left unchanged: its backup " + shown +
                        ".bak was made earlier in this run, from " + shown + ".C.\n";
  // As the pass decides at the header's first replacement, in list-only
  // mode too, and whether or not the header holds a wrap; it then makes no
  // work file.
  for (bool list_only : {true, false}) {
    for (bool holdswrap : {false, true}) {
      options_.ListOnly = list_only;
      PassFacts facts;
      facts.holdswrap = holdswrap;
      pass_.decision = installer_->Decide(header, facts);
      EXPECT_EQ(pass_.decision.how, Installation::kLeftUnchanged);
      EXPECT_EQ(pass_.decision.warning, warning);
      pass_.changesmade = 2;
      EXPECT_EQ(Rename(header, Path("Foo.cnv")), "Warning -" + warning);
    }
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
  testsupport::Captured captured = capture_.Run([&] { Install(input_, work_); });
  EXPECT_TRUE(captured.ended);
  EXPECT_EQ(captured.status, 1);
  EXPECT_EQ(captured.console,
            " : Error - Cannot rename " + Shown(dir_, "FOO.C") + " to " + Shown(dir_, "FOO.bak") + "\n");
  EXPECT_EQ(ReadFile(input_), "old\r\n");
  EXPECT_FALSE(fs::exists(work_));
  EXPECT_EQ(ReadFile(Path("Foo.bak/keep")), "kept\r\n");
}

TEST_F(RenameFilesTest, AWorkFileThatCannotBeInstalledLeavesTheInputAsItWas) {
  SKIP_UNLESS_LINUX("permission bits, and the Linux installation's own failure (Windows installs through the system's replace service)");
  // The input moves to its backup path, then the work file cannot follow:
  // here it is gone by the time it is installed.
  fs::remove(work_);
  fs::permissions(input_, fs::perms(0640));
  pass_.changesmade = 1;
  testsupport::Captured captured = capture_.Run([&] { Install(input_, work_); });
  EXPECT_TRUE(captured.ended);
  EXPECT_EQ(captured.status, 1);
  EXPECT_EQ(captured.console,
            " : Error - Cannot rename " + Shown(dir_, "FOO.cnv") + " to " + Shown(dir_, "FOO.C") + "\n");
  EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"Foo.c", "old\r\n"}}));
  EXPECT_EQ(fs::status(input_).permissions(), fs::perms(0640));
}

// Another file beside the input, and whether a backup found before the run
// may hold its former content: same name before the extension as spelled,
// and no work file or backup itself. Such a file that holds a wrap keeps the
// input as it is; else the backup, which holds other text, does.
struct Neighbour {
  const char* name;
  bool shares_backup;
};

class NeighbourTest : public RenameFilesTest, public testing::WithParamInterface<Neighbour> {};

TEST_P(NeighbourTest, ABackupFoundBeforeTheRunIsKeptForAFileOfTheSameNameThatHoldsAWrap) {
  SKIP_UNLESS_LINUX("names differing only in letter case or by a final dot are different files");
  WriteFile(backup_, "older\r\n");
  WriteFile(Path(GetParam().name), "wrapped\r\n");
  pass_.changesmade = 1;
  std::string why = "holds other text from before this run.\n";
  if (GetParam().shares_backup) {
    why = "may hold the former content of " + Shown(dir_, UpperCase(GetParam().name)) + ".\n";
  }
  EXPECT_EQ(Convert(input_, work_),
            "Warning -File " + Shown(dir_, "FOO.C") + " left unchanged: its backup " + Shown(dir_, "FOO.bak") + " " + why);
  EXPECT_EQ(Files(), (std::map<std::string, std::string>{
                         {"Foo.c", "old\r\n"}, {"Foo.bak", "older\r\n"}, {GetParam().name, "wrapped\r\n"}}));
}

void PrintTo(const Neighbour& n, std::ostream* os) { *os << n.name; }

INSTANTIATE_TEST_SUITE_P(Names, NeighbourTest,
                         testing::Values(Neighbour{"Foo.h", true}, Neighbour{"Foo", true}, Neighbour{"Foo.c.h", false},
                                         Neighbour{"Foo.", true}, Neighbour{"foo.h", false}, Neighbour{"FOO.H", false},
                                         Neighbour{"Foo.CNV", false}, Neighbour{"Foo.Bak", false},
                                         Neighbour{"Foo1.h", false}, Neighbour{"Fo.h", false}));

// The first file of the same name in search order that holds a wrap; one
// that holds none is no owner.
TEST_F(RenameFilesTest, TheWarningNamesTheFirstSharingFileThatHoldsAWrap) {
  WriteFile(backup_, "older\r\n");
  for (const char* name : {"Foo.y", "Foo.h", "Foo.cnv"}) WriteFile(Path(name), "wrapped\r\n");
  WriteFile(Path("Foo.bak2"), "other\r\n");
  pass_.changesmade = 1;
  EXPECT_EQ(Convert(input_, work_, true), "Warning -File " + Shown(dir_, "FOO.C") + " left unchanged: its backup " +
                                              Shown(dir_, "FOO.bak") + " may hold the former content of " +
                                              Shown(dir_, "FOO.H") + ".\n");
}

TEST_F(RenameFilesTest, ADirectoryOrALinkToOneSharesNoBackup) {
  SKIP_UNLESS_LINUX("symbolic links");
  WriteFile(backup_, "older\r\n");
  fs::create_directory(Path("Foo.d"));
  fs::create_directory_symlink("Foo.d", Path("Foo.l"));
  pass_.changesmade = 1;
  EXPECT_EQ(Convert(input_, work_, true), "1 change(s) made.\n");
  EXPECT_EQ(ReadFile(input_), "new\r\n");
  EXPECT_EQ(ReadFile(backup_), "older\r\n");
}

TEST_F(RenameFilesTest, ALinkToAnOrdinaryFileSharesTheBackup) {
  SKIP_UNLESS_LINUX("symbolic links");
  WriteFile(backup_, "older\r\n");
  WriteFile(Path("elsewhere.txt"), "wrapped\r\n");
  fs::create_symlink("elsewhere.txt", Path("Foo.h"));
  pass_.changesmade = 1;
  EXPECT_EQ(Convert(input_, work_), "Warning -File " + Shown(dir_, "FOO.C") + " left unchanged: its backup " +
                                        Shown(dir_, "FOO.bak") + " may hold the former content of " +
                                        Shown(dir_, "FOO.H") + ".\n");
  EXPECT_EQ(ReadFile(input_), "old\r\n");
  EXPECT_FALSE(fs::exists(work_));
}

// A link at the backup path found before the run is replaced as a backup
// file is: the link goes, never what it points to.
TEST_F(RenameFilesTest, ALinkAtTheBackupPathIsReplacedNotItsTarget) {
  SKIP_UNLESS_LINUX("symbolic links");
  // What it leads to holds the input's bytes.
  WriteFile(Path("target.txt"), "old\r\n");
  fs::create_symlink("target.txt", backup_);
  pass_.changesmade = 1;
  EXPECT_EQ(Convert(input_, work_), "1 change(s) made.\n");
  EXPECT_EQ(Files(), (std::map<std::string, std::string>{
                         {"Foo.c", "new\r\n"}, {"Foo.bak", "old\r\n"}, {"target.txt", "old\r\n"}}));
  EXPECT_FALSE(fs::equivalent(backup_, Path("target.txt")));
  EXPECT_FALSE(fs::is_symlink(backup_));
}

}  // namespace

namespace {

// Where the last step of an installation fails, everything is as it was
// before it began: the input, an older backup, and no other name left.
TEST_F(RenameFilesTest, AFailedInstallationLeavesAnOlderBackupAsItWas) {
  SKIP_UNLESS_LINUX("the Linux installation's own failure (Windows installs through the system's replace service)");
  for (bool older_backup : {false, true}) {
    SetUp();
    // One it may replace: it holds the input's text.
    if (older_backup) WriteFile(backup_, "old\r\n");
    fs::remove(work_);  // gone by the time it is installed: its rename fails
    pass_.changesmade = 1;
    testsupport::Captured captured = capture_.Run([&] { Install(input_, work_); });
    EXPECT_EQ(captured.status, 1);
    std::map<std::string, std::string> files = {{"Foo.c", "old\r\n"}};
    if (older_backup) files["Foo.bak"] = "old\r\n";
    EXPECT_EQ(Files(), files) << "older backup: " << older_backup;
  }
}

// A file holding an earlier run's wrap keeps the backup found at its backup
// path, where no other file of its name holds one, and is replaced without
// a new backup.
TEST_F(RenameFilesTest, AFileHoldingAWrapKeepsTheFirstOriginal) {
  for (const char* neighbour : {"", "Foo.h"}) {
    SetUp();
    WriteFile(backup_, "first original\r\n");
    if (*neighbour != '\0') WriteFile(Path(neighbour), "other\r\n");
    pass_.changesmade = 1;
    EXPECT_EQ(Convert(input_, work_, true), "1 change(s) made.\n");
    std::map<std::string, std::string> files = {{"Foo.c", "new\r\n"}, {"Foo.bak", "first original\r\n"}};
    if (*neighbour != '\0') files[neighbour] = "other\r\n";
    EXPECT_EQ(Files(), files);
  }
}

// What a kill between the link and the last rename leaves: the backup a
// second name of the input. The next run installs the work file over it.
TEST_F(RenameFilesTest, ABackupThatIsASecondNameOfTheInputIsKept) {
  SKIP_UNLESS_LINUX("hard links");
  fs::create_hard_link(input_, backup_);
  WriteFile(Path("Foo.h"), "other\r\n");
  pass_.changesmade = 1;
  EXPECT_EQ(Convert(input_, work_), "1 change(s) made.\n");
  EXPECT_EQ(Files(), (std::map<std::string, std::string>{
                         {"Foo.c", "new\r\n"}, {"Foo.bak", "old\r\n"}, {"Foo.h", "other\r\n"}}));
}

}  // namespace

namespace {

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

// A backup that came after the pass decided, or changed since, is replaced
// only where it holds exactly the input's bytes.
TEST_F(RenameFilesTest, ABackupThatCameSinceTheDecisionIsKeptUnlessItHoldsTheInput) {
  for (const char* text : {"older\r\n", "old\r\n"}) {
    SetUp();
    pass_.changesmade = 1;
    pass_.decision = installer_->Decide(input_, PassFacts{false, true, nullptr});
    ASSERT_EQ(pass_.decision.how, Installation::kWithBackup);
    WriteFile(backup_, text);
    std::string console = Rename(input_, work_);
    if (std::string(text) == "old\r\n") {
      EXPECT_EQ(console, "1 change(s) made.\n");
      EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"Foo.c", "new\r\n"}, {"Foo.bak", "old\r\n"}}));
    } else {
      EXPECT_EQ(console, "Warning -File " + Shown(dir_, "FOO.C") + " left unchanged: its backup " +
                             Shown(dir_, "FOO.bak") + " holds other text from before this run.\n");
      EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"Foo.c", "old\r\n"}, {"Foo.bak", "older\r\n"}}));
    }
  }
}

// A work file beside a backup from before: the rules wait for the pass to
// compare it with its output, and go on only where it held a beginning of
// that output and is still the file compared, as it was compared; a link
// there is never taken. Deciding removes nothing.
TEST_F(RenameFilesTest, AWorkFileBesideABackupFromBeforeWaitsForTheComparison) {
  DecidesOnTheWorkFileCompared(false);
}

TEST_F(RenameFilesTest, AWorkFileThatIsALinkIsNeverTaken) {
  SKIP_UNLESS_LINUX("the symbolic link at the work file's path");
  DecidesOnTheWorkFileCompared(true);
}

void RenameFilesTest::DecidesOnTheWorkFileCompared(bool links) {
  struct Case {
    const char* name;
    bool complete;
    bool link;  // a symbolic link at the work file's path, to a file that holds its text
    std::optional<ComparedWorkFile> compared;  // with `stale`: as it was before a change
    bool stale;
    Installation how;
  };
  const ComparedWorkFile beginning{std::nullopt, true};
  const Case cases[] = {
      {"asked_before_the_end", false, false, std::nullopt, false, Installation::kUndecided},
      {"never_compared", true, false, std::nullopt, false, Installation::kLeftUnchanged},
      {"a_beginning_of_the_output", true, false, beginning, false, Installation::kWithBackup},
      {"other_text", true, false, ComparedWorkFile{std::nullopt, false}, false, Installation::kLeftUnchanged},
      {"changed_since_it_was_compared", true, false, beginning, true, Installation::kLeftUnchanged},
      {"a_link", true, true, beginning, false, Installation::kLeftUnchanged},
  };
  for (const Case& c : cases) {
    if (c.link != links) continue;
    for (bool list_only : {false, true}) {
      SetUp();
      options_.ListOnly = list_only;
      WriteFile(backup_, "old\r\n");  // the input's bytes: replaced where nothing else stops it
      if (c.link) {
        WriteFile(Path("elsewhere"), "new\r\n");
        fs::remove(work_);
        fs::create_symlink("elsewhere", work_);
      }
      PassFacts facts{false, c.complete, nullptr};
      facts.workfile = c.compared;
      if (facts.workfile) {
        facts.workfile->state = host::ExactFileState(work_);
        if (c.stale) WriteFile(work_, "new\r\nmore\r\n");
      }
      InstallDecision decision = installer_->Decide(input_, facts);
      std::string unfinished = "File " + Shown(dir_, "FOO.C") + " left unchanged: its work file " +
                               Shown(dir_, "FOO.cnv") + " and backup " + Shown(dir_, "FOO.bak") +
                               " may be left from a conversion that did not finish.\n";
      EXPECT_EQ(decision.how, c.how) << c.name << " -l " << list_only;
      EXPECT_EQ(decision.checkworkfile, c.how == Installation::kUndecided) << c.name << " -l " << list_only;
      EXPECT_EQ(decision.warning, c.how == Installation::kLeftUnchanged ? unfinished : "")
          << c.name << " -l " << list_only;
      EXPECT_EQ(ReadFile(work_), c.stale ? "new\r\nmore\r\n" : "new\r\n") << c.name;
    }
  }
}

// The decision for Foo.c (which holds "old") where an entry from before the
// run takes its backup path, under either naming, on what the files hold:
// "wrapped" marks a file that holds an earlier run's wrap.
struct DecisionCase {
  const char* name;
  int whole_name;
  std::map<std::string, std::string> files;  // beside Foo.c
  bool holdswrap;
  bool complete;
  Installation how;
  const char* why;  // the warning after "left unchanged: its backup "; @ for the folder as shown
};

void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }

class DecisionTest : public RenameFilesTest, public testing::WithParamInterface<DecisionCase> {};

TEST_P(DecisionTest, DecidesOnWhatTheFilesHold) {
  const DecisionCase& c = GetParam();
  fs::remove(work_);
  for (const auto& [name, text] : c.files) WriteFile(Path(name), text);
  options_.WholeName = c.whole_name != 0;
  for (bool list_only : {false, true}) {
    options_.ListOnly = list_only;
    InstallDecision decision = installer_->Decide(input_, PassFacts{c.holdswrap, c.complete, nullptr});
    EXPECT_EQ(decision.how, c.how) << "-l " << list_only;
    std::string warning;
    if (c.why != nullptr) {
      warning = "File " + Shown(dir_, "FOO.C") + " left unchanged: its backup ";
      for (const char* p = c.why; *p != '\0'; ++p) {
        warning += *p == '@' ? Shown(dir_, "") : std::string(1, *p);
      }
      warning += "\n";
    }
    EXPECT_EQ(decision.warning, warning) << "-l " << list_only;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DecisionTest,
    testing::Values(
        DecisionCase{"no_backup", 0, {}, false, false, Installation::kWithBackup, nullptr},
        DecisionCase{"wait_for_the_text", 0, {{"Foo.bak", "old\r\n"}}, false, false, Installation::kUndecided, nullptr},
        DecisionCase{"backup_holds_the_input", 0, {{"Foo.bak", "old\r\n"}}, false, true, Installation::kWithBackup,
                     nullptr},
        DecisionCase{"backup_holds_a_copy_with_other_line_ends", 0, {{"Foo.bak", "old\n"}}, false, true,
                     Installation::kLeftUnchanged, "@FOO.bak holds other text from before this run."},
        DecisionCase{"backup_holds_other_text", 0, {{"Foo.bak", "older\r\n"}}, false, true,
                     Installation::kLeftUnchanged, "@FOO.bak holds other text from before this run."},
        DecisionCase{"wrap_keeps_the_backup", 0, {{"Foo.bak", "older\r\n"}}, true, false, Installation::kInPlace,
                     nullptr},
        DecisionCase{"a_manual_page_holds_no_wrap", 0, {{"Foo.bak", "older\r\n"}, {"Foo.1", ".TH FOO 1\n"}}, true,
                     false, Installation::kInPlace, nullptr},
        DecisionCase{"a_sibling_holds_a_wrap", 0, {{"Foo.bak", "older\r\n"}, {"Foo.h", "wrapped\r\n"}}, false,
                     true, Installation::kLeftUnchanged, "@FOO.bak may hold the former content of @FOO.H."},
        DecisionCase{"a_sibling_holds_a_wrap_before_the_file", 0,
                     {{"Foo.bak", "old\r\n"}, {"Foo.h", "wrapped\r\n"}}, true, false,
                     Installation::kLeftUnchanged, "@FOO.bak may hold the former content of @FOO.H."},
        DecisionCase{"whole_name_has_no_siblings", 1, {{"Foo.c.bak", "older\r\n"}, {"Foo.c.x", "wrapped\r\n"}},
                     true, false, Installation::kInPlace, nullptr},
        DecisionCase{"whole_name_backup_other_text", 1, {{"Foo.c.bak", "older\r\n"}, {"Foo.c.x", "wrapped\r\n"}},
                     false, true, Installation::kLeftUnchanged, "@FOO.C.bak holds other text from before this run."},
        DecisionCase{"whole_name_backup_found_by_a_plain_run", 0, {{"Foo.c.bak", "older\r\n"}}, true, false,
                     Installation::kInPlace, nullptr},
        DecisionCase{"whole_name_backup_waits_for_a_wrap", 0, {{"Foo.c.bak", "older\r\n"}}, false, false,
                     Installation::kUndecided, nullptr},
        DecisionCase{"whole_name_backup_of_a_file_without_a_wrap", 0, {{"Foo.c.bak", "older\r\n"}}, false, true,
                     Installation::kWithBackup, nullptr},
        DecisionCase{"plain_backup_found_by_a_whole_name_run", 1,
                     {{"Foo.bak", "older\r\n"}, {"Foo.h", "wrapped\r\n"}}, true, false, Installation::kInPlace,
                     nullptr}));

}  // namespace
