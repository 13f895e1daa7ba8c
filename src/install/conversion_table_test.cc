// One file's whole conversion as a table of cases, each run on a file system
// in memory and on the host's in a temporary folder: the input's bytes, the
// files beside it (siblings, backups, work files) and the options, to what
// the pass and the installation print, the file's outcome, and every entry
// of the folder afterwards, the converted file's bytes among them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "common/filenames.h"
#include "hostfake/world.h"
#include "install/install.h"
#include "rewrite/infile.h"
#include "support/capture.h"

namespace {

struct ConversionCase {
  std::string name;
  std::string input;  // Foo.c's bytes
  // The other entries of the folder, as hostfake::Parse reads them.
  std::vector<std::string> before = {};
  bool list_only = false;
  bool whole_name = false;  // -b
  bool no_wrap_check = false;
  long depth = 0;
  // What is expected: what the pass and the installation print, the
  // file's outcome (none where the run ends), and the folder afterwards.
  std::string console = "";
  std::optional<FileOutcome> outcome = FileOutcome::kConverted;
  std::vector<std::string> after = {};
  // The input's name.
  std::string input_name = "Foo.c";
};

void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

// The include the table lists, and the wrap it becomes.
const std::string kWrap = "#ifdef __MSDOS__\r\n#include <dos\\io.h>\r\n#else\r\n#include <sys/io.h>\r\n#endif\r\n";
const std::string kWrapped = "#ifdef __MSDOS__\n#include <dos\\io.h>\n#else\n#include <sys/io.h>\n#endif\n";
const std::string kInclude = "#include <sys/io.h>\n";
const std::string kReplaced = "\t* 1 : #include <sys/io.h>\n\n";
// A name that fits, whose work file and backup names do not: 254 bytes
// with ".c", 256 with ".cnv" or ".bak", where ext4 takes 255.
const std::string kLongStem(252, 'f');
std::string NamesTooLong(const std::string& shown) {
  return "Warning -File " + shown + " left unchanged: its work file and backup names would be too long for its "
         "folder.\n";
}
const std::string kNamesTooLong = NamesTooLong(std::string(252, 'F') + ".C");

std::vector<ConversionCase> Cases() {
  return {
      // The conversion: the input kept as its backup, the file converted
      // with CR LF line ends, everything else as it was.
      {.name = "converted", .input = "top\n" + kInclude + "end\n",
       .console = kReplaced + "1 change(s) made.\n",
       .after = {"Foo.bak=top\n" + kInclude + "end\n", "Foo.c=top\r\n" + kWrap + "end\r\n"}},
      // DOS text: a carriage return before a newline and the closing Ctrl-Z
      // go, a carriage return elsewhere stays.
      {.name = "dos_text", .input = "a\rb\r\n" + std::string("#include <sys/io.h> /* io */\r\n\x1A"),
       .console = kReplaced.substr(0, 7) + "#include <sys/io.h> /* io */\n\n1 change(s) made.\n",
       .after = {"Foo.bak=a\rb\r\n#include <sys/io.h> /* io */\r\n\x1A",
                 "Foo.c=a\rb\r\n" + kWrap + std::string(19, ' ') + " /* io */\r\n"}},
      // No replacement: no work file, and one of the user's at its name
      // stays.
      {.name = "no_changes", .input = "top\n#include <stdio.h>\n", .before = {"Foo.cnv=mine"},
       .console = "No changes made.\n", .outcome = FileOutcome::kNoChanges,
       .after = {"Foo.c=top\n#include <stdio.h>\n", "Foo.cnv=mine"}},
      {.name = "list_only", .input = kInclude, .list_only = true,
       .console = "\t* 0 : #include <sys/io.h>\n\n1 suggested change(s).\n", .after = {"Foo.c=" + kInclude}},
      // Includes the pass leaves as they are, with their warnings.
      {.name = "within_a_conditional", .input = "#if X\n" + kInclude + "#endif\n",
       .console = "Warning -Line 1: already within conditional statement\nNo changes made.\n",
       .outcome = FileOutcome::kNoChanges, .after = {"Foo.c=#if X\n" + kInclude + "#endif\n"}},
      {.name = "a_header_in_the_folder", .input = "#include \"sys/io.h\"\n", .before = {"sys/", "sys/io.h=mine"},
       .console = "Warning -Line 0: \"sys/io.h\" names a file in this folder: left unchanged\nNo changes made.\n",
       .outcome = FileOutcome::kNoChanges, .after = {"Foo.c=#include \"sys/io.h\"\n", "sys/", "sys/io.h=mine"}},
      // An include below an earlier run's wrap stays; one outside it is
      // wrapped. A file holding a wrap and no backup gets one.
      {.name = "wrapped_already", .input = kWrapped + kInclude, .depth = 1,
       .console = "Warning -Line 3 appears to have been wrapped previously\n\t* 3 : #include <sys/io.h>\n"
                  "\t* 5 : #include <sys/io.h>\n\n1 change(s) made.\n",
       .after = {"Foo.bak=" + kWrapped + kInclude, "Foo.c=" + kWrap + kWrap}},
      // A file holding an earlier run's wrap keeps the first original as its
      // backup, and is converted in place; under -nw the include in the
      // wrap is wrapped again.
      {.name = "a_wrap_keeps_the_backup", .input = kInclude + kWrapped, .before = {"Foo.bak=the first original"},
       .no_wrap_check = true, .depth = 1,
       .console = "\t* 0 : #include <sys/io.h>\n\n\t* 4 : #include <sys/io.h>\n\n2 change(s) made.\n",
       .after = {"Foo.bak=the first original",
                 "Foo.c=" + kWrap + "#ifdef __MSDOS__\r\n#include <dos\\io.h>\r\n#else\r\n" + kWrap + "#endif\r\n"}},
      // A backup from before the run: replaced where it holds the input's
      // very bytes, else the file is left as it is.
      {.name = "a_backup_holding_the_input", .input = kInclude, .before = {"Foo.bak=" + kInclude},
       .console = "\t* 0 : #include <sys/io.h>\n\n1 change(s) made.\n", .after = {"Foo.bak=" + kInclude, "Foo.c=" + kWrap}},
      {.name = "a_backup_holding_other_text", .input = kInclude, .before = {"Foo.bak=older"},
       .console = "\t* 0 : #include <sys/io.h>\n\nWarning -File FOO.C left unchanged: its backup FOO.bak holds "
                  "other text from before this run.\n",
       .outcome = FileOutcome::kLeftUnchanged, .after = {"Foo.bak=older", "Foo.c=" + kInclude}},
      // A sibling sharing the backup that holds a wrap, read through the
      // same file system: the backup may be its original.
      {.name = "a_sibling_holding_a_wrap", .input = kInclude, .before = {"Foo.bak=older", "Foo.h=" + kWrapped},
       .console = "\t* 0 : #include <sys/io.h>\n\nWarning -File FOO.C left unchanged: its backup FOO.bak may "
                  "hold the former content of FOO.H.\n",
       .outcome = FileOutcome::kLeftUnchanged, .after = {"Foo.bak=older", "Foo.c=" + kInclude, "Foo.h=" + kWrapped}},
      {.name = "a_sibling_without_a_wrap", .input = kInclude, .before = {"Foo.bak=older", "Foo.h=" + kInclude},
       .console = "\t* 0 : #include <sys/io.h>\n\nWarning -File FOO.C left unchanged: its backup FOO.bak holds "
                  "other text from before this run.\n",
       .outcome = FileOutcome::kLeftUnchanged, .after = {"Foo.bak=older", "Foo.c=" + kInclude, "Foo.h=" + kInclude}},
      // A work file at the work file's path: a user's is replaced; what a
      // killed run left (a beginning of this output, its backup the input)
      // has the conversion finished; anything else beside a backup keeps the
      // file as it is.
      {.name = "a_work_file_in_the_way", .input = kInclude, .before = {"Foo.cnv=mine"},
       .console = "\t* 0 : #include <sys/io.h>\n\n1 change(s) made.\n", .after = {"Foo.bak=" + kInclude, "Foo.c=" + kWrap}},
      {.name = "a_killed_runs_work_file", .input = kInclude + "end\n",
       .before = {"Foo.bak=" + kInclude + "end\n", "Foo.cnv=" + kWrap.substr(0, 20)},
       .console = "\t* 0 : #include <sys/io.h>\n\n1 change(s) made.\n",
       .after = {"Foo.bak=" + kInclude + "end\n", "Foo.c=" + kWrap + "end\r\n"}},
      {.name = "another_work_file_beside_a_backup", .input = kInclude + "end\n",
       .before = {"Foo.bak=" + kInclude + "end\n", "Foo.cnv=other"},
       .console = "\t* 0 : #include <sys/io.h>\n\nWarning -File FOO.C left unchanged: its work file FOO.cnv and "
                  "backup FOO.bak may be left from a conversion that did not finish.\n",
       .outcome = FileOutcome::kLeftUnchanged,
       .after = {"Foo.bak=" + kInclude + "end\n", "Foo.c=" + kInclude + "end\n", "Foo.cnv=other"}},
      // What the real run meets where its work file cannot be made, -l
      // alike: a name too long keeps the file as it is, under -b too,
      // where a backup under the other naming would have it converted in
      // place; a folder at its path stops the run.
      {.name = "work_file_name_too_long", .input = "top\n" + kInclude + kInclude,
       .console = "\t* 1 : #include <sys/io.h>\n\n\t* 2 : #include <sys/io.h>\n\n" + kNamesTooLong,
       .outcome = FileOutcome::kLeftUnchanged, .after = {kLongStem + ".c=top\n" + kInclude + kInclude},
       .input_name = kLongStem + ".c"},
      {.name = "work_file_name_too_long_listed", .input = kInclude, .list_only = true,
       .console = "\t* 0 : #include <sys/io.h>\n\n" + kNamesTooLong, .outcome = FileOutcome::kLeftUnchanged,
       .after = {kLongStem + ".c=" + kInclude}, .input_name = kLongStem + ".c"},
      {.name = "work_file_name_too_long_in_place", .input = kWrapped + kInclude,
       .before = {kLongStem.substr(2) + ".bak=the first original"}, .whole_name = true, .depth = 1,
       .console = "Warning -Line 3 appears to have been wrapped previously\n\t* 3 : #include <sys/io.h>\n"
                  "\t* 5 : #include <sys/io.h>\n\n" +
                  NamesTooLong(std::string(250, 'F') + ".C"),
       .outcome = FileOutcome::kLeftUnchanged,
       .after = {kLongStem.substr(2) + ".bak=the first original", kLongStem.substr(2) + ".c=" + kWrapped + kInclude},
       .input_name = kLongStem.substr(2) + ".c"},
      {.name = "a_folder_at_the_work_file_path", .input = "top\n" + kInclude, .before = {"Foo.cnv/"},
       .console = " : Error - Cannot open output file FOO.cnv\n", .outcome = std::nullopt,
       .after = {"Foo.c=top\n" + kInclude, "Foo.cnv/"}},
      {.name = "a_folder_at_the_work_file_path_listed", .input = "top\n" + kInclude, .before = {"Foo.cnv/"},
       .list_only = true, .console = " : Error - Cannot open output file FOO.cnv\n", .outcome = std::nullopt,
       .after = {"Foo.c=top\n" + kInclude, "Foo.cnv/"}},
  };
}

class ConversionTableTest : public testing::TestWithParam<std::tuple<const char*, ConversionCase>> {};

TEST_P(ConversionTableTest, ConvertsTheFile) {
  const ConversionCase& c = std::get<1>(GetParam());
  std::unique_ptr<hostfake::World> world = hostfake::MakeWorld(std::get<0>(GetParam()));
  world->Add(c.input_name + "=" + c.input);
  for (const std::string& entry : c.before) world->Add(entry);
  host::FileSystem& files = world->files();
  Options options;
  options.ListOnly = c.list_only;
  options.NoWrapCheck = c.no_wrap_check;
  options.WholeName = c.whole_name;
  options.Depth = c.depth;
  const ConversionTable table = {{"sys/io.h", "dos\\io.h"}, {"sys/other.h", "other.h"}};
  WrapperText wrapper;
  wrapper.lines = {"#ifdef __MSDOS__\n", "#include <$MSDOSNAME>\n", "#else\n", "#include <$UNIXNAME>\n", "#endif\n"};
  wrapper.UnixNameLine = 3;

  testsupport::CapturingReporter capture;
  Installer installer(capture.report(), options, files, table, wrapper);
  const FileNames file(c.input_name, options, files);
  std::optional<FileOutcome> outcome;
  testsupport::Captured captured = capture.Run([&] {
    RunFiles listed;
    listed.keys = {files.PathKey(file.path)};
    outcome = installer.KeptBeforeThePass(file, listed);
    if (outcome) return;
    HistoryRing ring(static_cast<int>(wrapper.lines.size()));
    FilePass pass(files, capture.report(), options, table, wrapper, ring, installer.Rule(file));
    Result<PassResult> result = pass.ProcessInfile(file);
    if (!result) capture.report().Fail(result.failure());
    Result<FileOutcome> installed = installer.RenameFiles(file, *result);
    if (!installed) capture.report().Fail(installed.failure());
    outcome = *installed;
  });
  EXPECT_EQ(captured.console, c.console);
  EXPECT_EQ(outcome, c.outcome);
  EXPECT_EQ(world->Entries(), c.after);
}

std::string CaseName(const testing::TestParamInfo<ConversionTableTest::ParamType>& info) {
  return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Both, ConversionTableTest,
                         testing::Combine(testing::Values("memory", "host"), testing::ValuesIn(Cases())), CaseName);

}  // namespace
