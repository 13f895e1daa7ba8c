#include "driver/converter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/report.h"
#include "driver/listing.h"
#include "host/context.h"
#include "host/filesystem.h"
#include "hostfake/failing_filesystem.h"
#include "support/capture.h"
#include "support/onlyon.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

// The files of a folder, by name, with their bytes; "name/" for a folder.
using Files = std::map<std::string, std::string>;

const char* OutcomeName(FileOutcome outcome) {
  switch (outcome) {
    case FileOutcome::kConverted:
      return "converted";
    case FileOutcome::kNoChanges:
      return "no changes";
    case FileOutcome::kLeftUnchanged:
      return "left unchanged";
    case FileOutcome::kOwnName:
      return "own name";
    case FileOutcome::kLinkToRunFile:
      return "link to a file of the run";
  }
  return "?";
}

// The run's conversion, file by file, of what a specification lists in a
// temporary folder, with the console captured. The table lists stdio.h; the
// wrapper text is a comment and a line that shows the UNIX name.
class ConverterTest : public testing::Test {
 protected:
  ConverterTest() {
    support_.table = {{"stdio.h", "dos.h"}};
    support_.wrapper.lines = {"/* w */\n", "[$UNIXNAME]\n"};
    support_.wrapper.UnixNameLine = 1;
  }

  std::string Path(const std::string& name) const { return (scratch_.path() / name).string(); }

  void Make(const Files& files) {
    for (const auto& [name, text] : files) {
      if (!name.empty() && name.back() == '/') {
        fs::create_directories(scratch_.path() / name);
      } else {
        WriteFile(scratch_.path() / name, text);
      }
    }
  }

  // Every entry below the folder afterwards, as Make takes them; a symbolic
  // link as "-> TARGET".
  Files After() const {
    Files files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch_.path())) {
      std::string name = entry.path().lexically_relative(scratch_.path()).generic_string();
      if (entry.is_symlink()) {
        files[name] = "-> " + fs::read_symlink(entry.path()).string();
      } else if (entry.is_directory()) {
        files[name + "/"] = "";
      } else {
        files[name] = ReadFile(entry.path());
      }
    }
    return files;
  }

  // Lists `pattern` in the folder and converts each file in turn, as the
  // run does, up to a failure, which ends it: for each file converted its
  // outcome and the count of its changes, or the failure's message with the
  // folder shown as DIR. `gone`, where given, goes between the two.
  std::vector<std::string> ConvertAll(const std::string& pattern, const char* gone = nullptr) {
    return ConvertAll(std::vector<std::string>{pattern}, gone);
  }
  std::vector<std::string> ConvertAll(const std::vector<std::string>& patterns, const char* gone = nullptr) {
    std::vector<std::string> specifications;
    for (const std::string& pattern : patterns) specifications.push_back(Path(pattern));
    Result<FileList> list = ListFiles(context_, capture_.report(), specifications, options_);
    EXPECT_TRUE(list) << list.failure().message;
    if (!list) return {};
    if (gone != nullptr) fs::remove(Path(gone));
    Converter converter(context_, capture_.report(), options_, "/bin/incwrap", failing_, support_, list->files,
                        list->visited);
    std::vector<std::string> outcomes;
    for (const ListedFile& file : list->files) {
      Result<ConvertedFile> converted = converter.ConvertFile(file);
      if (!converted) {
        std::string message = converted.failure().message;
        std::string dir = ShownName(Path(""));
        for (std::size_t at; (at = message.find(dir)) != std::string::npos;) message.replace(at, dir.size(), "DIR/");
        outcomes.push_back("failed: " + message);
        break;
      }
      outcomes.push_back(std::string(OutcomeName(converted->outcome)) + " " +
                         std::to_string(converted->changesmade));
    }
    return outcomes;
  }

  testsupport::ScratchDirectory scratch_{"converter"};
  host::Context context_;
  host::HostFileSystem files_{context_};
  hostfake::FailingFileSystem failing_{files_};
  testsupport::CapturingReporter capture_{"/bin/incwrap"};
  Options options_;
  SupportFiles support_;
};

const char kTwoIncludes[] = "#include <stdio.h>\nint a;\n#include <stdio.h> /* again */\n";
const char kTwoIncludesConverted[] =
    "/* w */\r\n[stdio.h]\r\nint a;\r\n/* w */\r\n[stdio.h]\r\n                   /* again */\r\n";
const char kNoInclude[] = "int b;\n";

struct ConvertCase {
  const char* name;
  Files before;
  const char* pattern;
  bool list_only;
  const char* failing_call;  // a call of the installation's file system that fails, or nullptr
  const char* gone;          // a file that goes once listed, or nullptr
  std::vector<std::string> outcomes;
  Files after;
};

void PrintTo(const ConvertCase& c, std::ostream* os) { *os << c.name; }

class ConvertFileTest : public ConverterTest, public testing::WithParamInterface<ConvertCase> {};

// What the run counts of each file, and what each leaves on disk.
TEST_P(ConvertFileTest, GivesTheOutcomeAndChangesOfEachFile) {
  const ConvertCase& c = GetParam();
  Make(c.before);
  options_.ListOnly = c.list_only;
  if (c.failing_call != nullptr) failing_.FailCall(c.failing_call);
  EXPECT_EQ(ConvertAll(c.pattern, c.gone), c.outcomes);
  EXPECT_EQ(After(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ConvertFileTest,
    testing::Values(
        ConvertCase{"converted",
                    {{"a.c", kTwoIncludes}, {"b.c", kNoInclude}},
                    "*.c",
                    false,
                    nullptr,
                    nullptr,
                    {"converted 2", "no changes 0"},
                    {{"a.c", kTwoIncludesConverted}, {"a.bak", kTwoIncludes}, {"b.c", kNoInclude}}},
        ConvertCase{"list_only",
                    {{"a.c", kTwoIncludes}, {"b.c", kNoInclude}},
                    "*.c",
                    true,
                    nullptr,
                    nullptr,
                    {"converted 2", "no changes 0"},
                    {{"a.c", kTwoIncludes}, {"b.c", kNoInclude}}},
        // A.CNV is a.c's work file, listed too: both stay as they are.
        ConvertCase{"left_unchanged",
                    {{"a.c", kTwoIncludes}, {"a.cnv", kTwoIncludes}},
                    "a.*",
                    false,
                    nullptr,
                    nullptr,
                    {"left unchanged 0", "own name 0"},
                    {{"a.c", kTwoIncludes}, {"a.cnv", kTwoIncludes}}},
        // The run ends at a failure: b.c is never read.
        ConvertCase{"failing_installation",
                    {{"a.c", kTwoIncludes}, {"b.c", kTwoIncludes}},
                    "*.c",
                    false,
                    "InstallWithBackup",
                    nullptr,
                    {"failed: Cannot rename DIR/A.cnv to DIR/A.C\n"},
                    {{"a.c", kTwoIncludes}, {"b.c", kTwoIncludes}}},
        ConvertCase{"failing_pass",
                    {{"a.c", kTwoIncludes}, {"b.c", kTwoIncludes}},
                    "*.c",
                    false,
                    nullptr,
                    "a.c",
                    {"failed: Cannot open input file DIR/A.C\n"},
                    {{"b.c", kTwoIncludes}}}),
    [](const testing::TestParamInfo<ConvertCase>& info) { return std::string(info.param.name); });

class FolderMessagesTest : public ConverterTest, public testing::WithParamInterface<bool> {};

// What the run says of a folder comes right before the header line of its
// first file, once in the run: a hidden file that a run which did not finish
// left is kept, with a warning, where it may hold the only copy of an
// original, and goes, with a word, where the backup its name was made beside
// (b.bak: ".incwrap.BB" and the mark of that name) holds exactly its bytes
// (with -l it stays, unmentioned, as the run changes nothing).
TEST_P(FolderMessagesTest, ComeBeforeTheFoldersFirstFile) {
  SKIP_UNLESS_LINUX("only the Linux host names the hidden files a run leaves");
  options_.ListOnly = GetParam();
  options_.Recurse = true;
  Files before = {{"a.c", kNoInclude},
                  {"b.c", kNoInclude},
                  {".incwrap.AAAAAA", "only copy\n"},
                  {"b.bak", kNoInclude},
                  {".incwrap.BB2Jwt", kNoInclude},
                  {"sub/", ""},
                  {"sub/c.c", kNoInclude},
                  {"sub/.incwrap.CCCCCC", "other\n"}};
  Make(before);
  EXPECT_EQ(ConvertAll("*.c"), (std::vector<std::string>{"no changes 0", "no changes 0", "no changes 0"}));
  std::string dir = ShownName(Path(""));
  std::string kept =
      " kept: a run that did not finish left it, and it may hold the only copy of a file's former content.\n";
  std::string none = options_.ListOnly ? "No suggested changes.\n" : "No changes made.\n";
  std::string removed = options_.ListOnly ? "" : "Removed hidden file " + dir + ".incwrap.BB2Jwt" +
                                                     ": a run that did not finish left it, and its content is at " +
                                                     dir + "B.BAK.\n";
  EXPECT_EQ(capture_.console().Text(),
            "Warning -Hidden file " + dir + ".incwrap.AAAAAA" + kept + removed +  //
                "\n" + dir + "A.C:\n" + none +                          //
                "\n" + dir + "B.C:\n" + none +                          //
                "Warning -Hidden file " + dir + "SUB/.incwrap.CCCCCC" + kept + "\n" + dir + "SUB/C.C:\n" + none);
  if (!options_.ListOnly) before.erase(".incwrap.BB2Jwt");
  EXPECT_EQ(After(), before);
}

INSTANTIATE_TEST_SUITE_P(ListOnly, FolderMessagesTest, testing::Bool());

// A folder entered again later in the run, after another, is not cleared
// again: its warning stands once, before its first file.
TEST_F(ConverterTest, AFolderEnteredAgainSaysNothingMore) {
  SKIP_UNLESS_LINUX("only the Linux host names the hidden files a run leaves");
  Make({{"a.c", kNoInclude}, {"b.c", kNoInclude}, {".incwrap.AAAAAA", "only copy\n"}, {"sub/c.c", kNoInclude}});
  EXPECT_EQ(ConvertAll(std::vector<std::string>{"a.c", "sub/c.c", "b.c"}),
            (std::vector<std::string>{"no changes 0", "no changes 0", "no changes 0"}));
  std::string dir = ShownName(Path(""));
  EXPECT_EQ(capture_.console().Text(),
            "Warning -Hidden file " + dir +
                ".incwrap.AAAAAA kept: a run that did not finish left it, and it may hold the only copy of a file's "
                "former content.\n" +
                "\n" + dir + "A.C:\nNo changes made.\n" + "\n" + dir + "SUB/C.C:\nNo changes made.\n" + "\n" +
                dir + "B.C:\nNo changes made.\n");
}

// A symbolic link is never converted: kept before its pass, with its
// warning after its header line.
TEST_F(ConverterTest, ASymbolicLinkIsLeftUnchanged) {
  SKIP_UNLESS_LINUX("a symbolic link needs a right of its own on Windows");
  Make({{"a.h", kTwoIncludes}});
  fs::create_symlink("a.h", scratch_.path() / "l.c");
  EXPECT_EQ(ConvertAll("l.c"), (std::vector<std::string>{"left unchanged 0"}));
  EXPECT_EQ(capture_.console().Text().rfind("\n" + ShownName(Path("l.c")) + ":\nWarning -", 0), 0u)
      << capture_.console().Text();
  EXPECT_EQ(After(), (Files{{"a.h", kTwoIncludes}, {"l.c", "-> a.h"}}));
}

// A link to a file of the run is known by the file it led to when the run
// listed its files: also after that file was converted before it, which
// put a new file in its place.
TEST_F(ConverterTest, ALinkToAFileOfTheRunIsKnownAfterThatFileWasConverted) {
  SKIP_UNLESS_LINUX("a symbolic link needs a right of its own on Windows");
  Make({{"a.c", kTwoIncludes}, {"n.h", kNoInclude}});
  fs::create_symlink("a.c", scratch_.path() / "b.c");
  fs::create_symlink("n.h", scratch_.path() / "m.c");
  EXPECT_EQ(ConvertAll("*.c"), (std::vector<std::string>{"converted 2", "link to a file of the run 0",
                                                         "left unchanged 0"}));
  EXPECT_NE(capture_.console().Text().find("\n" + ShownName(Path("b.c")) + ":\nFile " + ShownName(Path("b.c")) +
                                           " left as it is: it is a symbolic link to " + ShownName(Path("a.c")) +
                                           ", a file of this run.\n"),
            std::string::npos)
      << capture_.console().Text();
  EXPECT_EQ(After(), (Files{{"a.bak", kTwoIncludes},
                            {"a.c", kTwoIncludesConverted},
                            {"b.c", "-> a.c"},
                            {"m.c", "-> n.h"},
                            {"n.h", kNoInclude}}));
}

}  // namespace
