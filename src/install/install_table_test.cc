// The installation's rules and failures as one table of cases, each run on
// a file system in memory and on the host's in a temporary folder: what the
// rules decide, what the installation prints, whether the run ends, and
// every entry of the folder afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/report.h"
#include "common/sidefile.h"
#include "host/folder.h"
#include "host/folderlock.h"
#include "host/links.h"
#include "host/textstream.h"
#include "hostfake/failing_filesystem.h"
#include "hostfake/memory_filesystem.h"
#include "hostfake/world.h"
#include "install/install.h"
#include "support/capture.h"
#include "support/scratch.h"

namespace {


using hostfake::Change;
using hostfake::MakeWorld;
using hostfake::Parse;
using hostfake::World;

// Where the host's folder can hold a case: any host, or Linux only (symbolic
// links, second names, names that differ only in letter case, and the
// Linux installation's own failure where the work file is gone).
enum class Needs { kAnyHost, kLinux };

// The work file as the pass compared it with its output, where a decision
// asked for that.
enum class Compared { kNot, kBeginning, kOtherText, kChangedSince };

// A call of the file system that fails: the nth from the point it is armed
// on, which is the installation unless `at_decision`.
struct FailingCall {
  const char* call;
  int nth = 1;
  host::InstallOutcome outcome = host::InstallOutcome::kNotReplaced;
  bool at_decision = false;
};

// One case: the rules asked before the pass over the input (Foo.c, which
// holds "old" unless the case makes it otherwise) begins; the pass asks the
// rules at its first replacement and, unless they keep the file as it is or
// wait, makes the work file holding "new"; then the installation.
struct InstallCase {
  std::string name;
  Needs needs = Needs::kAnyHost;
  std::string input = "Foo.c";
  // The other files of the run.
  std::vector<std::string> listed = {};
  std::vector<std::string> before = {};
  // A file converted earlier in this run (its work file holding "new"), and
  // what changes after it. Where the run lists the input's folder under its
  // lock (the cases' second variant), it does so before both.
  const char* earlier = nullptr;
  std::vector<std::string> then = {};
  bool list_only = false;
  bool whole_name = false;
  long changes = 1;
  bool holdswrap = false;
  bool complete = true;  // the whole file read when the rules are asked
  Compared compared = Compared::kNot;
  std::vector<FailingCall> failing = {};
  // What changes between the decision and the installation.
  std::vector<std::string> meanwhile = {};
  // The input was opened while an editor had written only a beginning of
  // it ("ol"), and finished while the pass read it.
  bool changedwhileread = false;
  // What is expected: the outcome of a file kept as it is before its pass,
  // the decision, whether it waits for the work file's comparison, what the
  // rules and the installation print, whether the run ends, and the folder
  // afterwards.
  std::optional<FileOutcome> kept = std::nullopt;
  Installation how = Installation::kWithBackup;
  bool checkworkfile = false;
  std::string console = "";
  bool ends = false;
  std::vector<std::string> after = {};
  // Where the folder was listed under the lock and an entry came since
  // (`then`): the decision does not see it, the installation finds it as
  // it finds one that comes after the decision. What differs from above.
  std::optional<Installation> how_listed = std::nullopt;
  std::optional<std::string> console_listed = std::nullopt;
  std::optional<std::vector<std::string>> after_listed = std::nullopt;
};

void PrintTo(const InstallCase& c, std::ostream* os) { *os << c.name; }

const std::string kTheBackupHoldsOtherText =
    "Warning -File FOO.C left unchanged: its backup FOO.bak holds other text from before this run.\n";
const std::string kChanged = "Warning -File FOO.C left unchanged: it changed while it was converted.\n";
const std::string kUnfinished =
    "Warning -File FOO.C left unchanged: its work file FOO.cnv and backup FOO.bak may be left from a conversion "
    "that did not finish.\n";
std::string MayHoldTheFormerContentOf(const std::string& shown) {
  return "Warning -File FOO.C left unchanged: its backup FOO.bak may hold the former content of " + shown + ".\n";
}
std::string MadeEarlierFrom(const std::string& shown) {
  return "Warning -File FOO.C left unchanged: its backup FOO.bak was made earlier in this run, from " + shown +
         ".\n";
}

using H = Installation;
using O = host::InstallOutcome;

std::vector<InstallCase> Cases() {
  std::vector<InstallCase> cases = {
      // Rules that keep a file as it is before its pass, in their order.
      {.name = "own_work_file", .input = "Foo.cnv", .kept = FileOutcome::kOwnName,
       .console = "Warning -File FOO.CNV left unchanged: it would be its own work file.\n", .after = {"Foo.cnv=old"}},
      {.name = "own_backup", .input = "foo.Bak", .kept = FileOutcome::kOwnName,
       .console = "Warning -File FOO.BAK left unchanged: it would be its own backup.\n", .after = {"foo.Bak=old"}},
      {.name = "own_work_file_before_a_link", .needs = Needs::kLinux, .input = "Foo.cnv",
       .before = {"real=old", "Foo.cnv->real"}, .kept = FileOutcome::kOwnName,
       .console = "Warning -File FOO.CNV left unchanged: it would be its own work file.\n",
       .after = {"Foo.cnv->real", "real=old"}},
      {.name = "a_symbolic_link", .needs = Needs::kLinux, .before = {"real.c=old", "Foo.c->real.c"},
       .kept = FileOutcome::kLeftUnchanged, .console = "Warning -File FOO.C left unchanged: it is a symbolic link.\n",
       .after = {"Foo.c->real.c", "real.c=old"}},
      {.name = "a_symbolic_link_to_a_listed_file", .needs = Needs::kLinux, .listed = {"real.c"},
       .before = {"real.c=old", "Foo.c->real.c"}, .kept = FileOutcome::kLinkToRunFile,
       .console = "File FOO.C left as it is: it is a symbolic link to REAL.C, a file of this run.\n",
       .after = {"Foo.c->real.c", "real.c=old"}},
      {.name = "a_symbolic_link_to_a_second_name_of_a_listed_file", .needs = Needs::kLinux, .listed = {"real.c"},
       .before = {"real.c=old", "other.c==real.c", "Foo.c->other.c"}, .kept = FileOutcome::kLinkToRunFile,
       .console = "File FOO.C left as it is: it is a symbolic link to REAL.C, a file of this run.\n",
       .after = {"Foo.c->other.c", "other.c=old", "real.c=old"}},
      {.name = "a_symbolic_link_to_a_link_to_a_listed_file", .needs = Needs::kLinux, .listed = {"real.c", "Mid.c"},
       .before = {"real.c=old", "Mid.c->real.c", "Foo.c->Mid.c"}, .kept = FileOutcome::kLinkToRunFile,
       .console = "File FOO.C left as it is: it is a symbolic link to REAL.C, a file of this run.\n",
       .after = {"Foo.c->Mid.c", "Mid.c->real.c", "real.c=old"}},
      {.name = "a_symbolic_link_before_a_listed_work_file", .needs = Needs::kLinux, .listed = {"Foo.cnv"},
       .before = {"real.c=old", "Foo.c->real.c", "Foo.cnv=mine"}, .kept = FileOutcome::kLeftUnchanged,
       .console = "Warning -File FOO.C left unchanged: it is a symbolic link.\n",
       .after = {"Foo.c->real.c", "Foo.cnv=mine", "real.c=old"}},
      {.name = "work_file_listed", .listed = {"Foo.cnv"}, .before = {"Foo.cnv=mine"},
       .kept = FileOutcome::kLeftUnchanged,
       .console = "Warning -File FOO.C left unchanged: its work file FOO.cnv is also a file of this run.\n",
       .after = {"Foo.c=old", "Foo.cnv=mine"}},
      {.name = "whole_name_work_file_listed", .listed = {"Foo.c.cnv"}, .before = {"Foo.c.cnv=mine"},
       .whole_name = true, .kept = FileOutcome::kLeftUnchanged,
       .console = "Warning -File FOO.C left unchanged: its work file FOO.C.cnv is also a file of this run.\n",
       .after = {"Foo.c=old", "Foo.c.cnv=mine"}},
      {.name = "other_files_listed", .listed = {"Foo.h", "Foo.c.cnv"}, .before = {"Foo.h=other"},
       .console = "1 change(s) made.\n", .after = {"Foo.bak=old", "Foo.c=new", "Foo.h=other"}},

      // The summary line, and the work file installed or never made.
      {.name = "converted", .changes = 3, .console = "3 change(s) made.\n", .after = {"Foo.bak=old", "Foo.c=new"}},
      {.name = "one_change", .console = "1 change(s) made.\n", .after = {"Foo.bak=old", "Foo.c=new"}},
      {.name = "many_changes", .changes = 100000, .console = "100000 change(s) made.\n",
       .after = {"Foo.bak=old", "Foo.c=new"}},
      // A pass without a replacement, and a list-only run, make no work
      // file: one of that name is the user's.
      {.name = "no_changes", .before = {"Foo.cnv=mine"}, .changes = 0, .console = "No changes made.\n",
       .after = {"Foo.c=old", "Foo.cnv=mine"}},
      {.name = "suggested_changes", .before = {"Foo.cnv=mine"}, .list_only = true, .changes = 2,
       .console = "2 suggested change(s).\n", .after = {"Foo.c=old", "Foo.cnv=mine"}},
      {.name = "no_suggested_changes", .before = {"Foo.cnv=mine"}, .list_only = true, .changes = 0,
       .console = "No suggested changes.\n", .after = {"Foo.c=old", "Foo.cnv=mine"}},

      // An editor saved the file while it was converted: in place, anew
      // under its name, or while the pass read it.
      {.name = "edited_in_place_meanwhile", .meanwhile = {"Foo.c=edited in place"}, .console = kChanged,
       .after = {"Foo.c=edited in place"}},
      {.name = "saved_anew_meanwhile", .meanwhile = {"Foo.c:=old"}, .console = kChanged, .after = {"Foo.c=old"}},
      {.name = "changed_while_read", .changedwhileread = true, .console = kChanged, .after = {"Foo.c=old"}},

      // A backup this run made is never replaced, in list-only mode too and
      // whether or not the file holds a wrap; known by what it is too,
      // whatever name reaches it.
      {.name = "backup_made_earlier_in_this_run", .before = {"Foo.h=header"}, .earlier = "Foo.h", .changes = 2,
       .how = H::kLeftUnchanged, .console = MadeEarlierFrom("FOO.H"),
       .after = {"Foo.bak=header", "Foo.c=old", "Foo.h=new"}},
      // It holds the input of the file it was made from: a file that holds a
      // wrap is converted in place beside it; one that does not waits for
      // the end of its text to know.
      {.name = "backup_made_earlier_in_this_run_wrap", .before = {"Foo.h=header"}, .earlier = "Foo.h",
       .holdswrap = true, .complete = false, .how = H::kInPlace, .console = "1 change(s) made.\n",
       .after = {"Foo.bak=header", "Foo.c=new", "Foo.h=new"}},
      {.name = "backup_made_earlier_in_this_run_wrap_list_only", .before = {"Foo.h=header"}, .earlier = "Foo.h",
       .list_only = true, .holdswrap = true, .complete = false, .how = H::kInPlace,
       .console = "1 suggested change(s).\n", .after = {"Foo.c=old", "Foo.h=header"}},
      {.name = "backup_made_earlier_in_this_run_wait", .before = {"Foo.h=header"}, .earlier = "Foo.h",
       .complete = false, .how = H::kUndecided, .after = {"Foo.bak=header", "Foo.c=old", "Foo.h=new"}},
      {.name = "backup_made_earlier_in_this_run_list_only", .before = {"Foo.h=header"}, .earlier = "Foo.h",
       .list_only = true, .how = H::kLeftUnchanged, .console = MadeEarlierFrom("FOO.H"),
       .after = {"Foo.c=old", "Foo.h=header"}},
      {.name = "backup_made_earlier_under_another_name", .needs = Needs::kLinux, .before = {"Bar.c=bar"},
       .earlier = "Bar.c", .then = {"Foo.bak==Bar.bak"}, .how = H::kLeftUnchanged,
       .console = MadeEarlierFrom("BAR.C"), .after = {"Bar.bak=bar", "Bar.c=new", "Foo.bak=bar", "Foo.c=old"},
       .how_listed = H::kWithBackup},
      // A file without changes needs no backup: sharing one is no conflict.
      {.name = "no_changes_beside_a_backup_made_earlier", .before = {"Foo.h=header"}, .earlier = "Foo.h",
       .changes = 0, .console = "No changes made.\n", .after = {"Foo.bak=header", "Foo.c=old", "Foo.h=new"}},

      // A backup from before the run, on what the files hold.
      {.name = "wait_for_the_text", .before = {"Foo.bak=old"}, .complete = false, .how = H::kUndecided,
       .after = {"Foo.bak=old", "Foo.c=old"}},
      {.name = "backup_holds_the_input", .before = {"Foo.bak=old"}, .console = "1 change(s) made.\n",
       .after = {"Foo.bak=old", "Foo.c=new"}},
      {.name = "backup_holds_a_copy_with_other_line_ends", .before = {"Foo.c=old\r\n", "Foo.bak=old\n"},
       .how = H::kLeftUnchanged, .console = kTheBackupHoldsOtherText, .after = {"Foo.bak=old\n", "Foo.c=old\r\n"}},
      {.name = "backup_holds_other_text", .before = {"Foo.bak=older"}, .how = H::kLeftUnchanged,
       .console = kTheBackupHoldsOtherText, .after = {"Foo.bak=older", "Foo.c=old"}},
      // A file holding a wrap keeps the first original and is replaced
      // without a new backup, where no other file of its name holds one.
      {.name = "wrap_keeps_the_backup", .before = {"Foo.bak=older"}, .holdswrap = true, .complete = false,
       .how = H::kInPlace, .console = "1 change(s) made.\n", .after = {"Foo.bak=older", "Foo.c=new"}},
      {.name = "a_manual_page_holds_no_wrap", .before = {"Foo.bak=older", "Foo.1=.TH FOO 1\n"}, .holdswrap = true,
       .complete = false, .how = H::kInPlace, .console = "1 change(s) made.\n",
       .after = {"Foo.1=.TH FOO 1\n", "Foo.bak=older", "Foo.c=new"}},
      {.name = "a_sibling_holds_a_wrap", .before = {"Foo.bak=older", "Foo.h=wrapped"}, .how = H::kLeftUnchanged,
       .console = MayHoldTheFormerContentOf("FOO.H"), .after = {"Foo.bak=older", "Foo.c=old", "Foo.h=wrapped"}},
      {.name = "a_sibling_holds_a_wrap_before_the_file", .before = {"Foo.bak=old", "Foo.h=wrapped"},
       .holdswrap = true, .complete = false, .how = H::kLeftUnchanged, .console = MayHoldTheFormerContentOf("FOO.H"),
       .after = {"Foo.bak=old", "Foo.c=old", "Foo.h=wrapped"}},
      // A backup that proves to be the original of a file of its name that
      // holds a wrap holds that file's former content, not this one's: a
      // file that holds a wrap is converted in place beside it; one that
      // holds none still cannot have its backup there.
      {.name = "the_backup_proves_to_be_a_siblings_original", .before = {"Foo.bak=older", "Foo.h=wrapped from older"},
       .holdswrap = true, .complete = false, .how = H::kInPlace, .console = "1 change(s) made.\n",
       .after = {"Foo.bak=older", "Foo.c=new", "Foo.h=wrapped from older"}},
      {.name = "the_backup_proves_to_be_a_siblings_original_list_only",
       .before = {"Foo.bak=older", "Foo.h=wrapped from older"}, .list_only = true, .holdswrap = true,
       .complete = false, .how = H::kInPlace, .console = "1 suggested change(s).\n",
       .after = {"Foo.bak=older", "Foo.c=old", "Foo.h=wrapped from older"}},
      {.name = "the_backup_proves_to_be_a_siblings_original_no_wrap",
       .before = {"Foo.bak=older", "Foo.h=wrapped from older"}, .how = H::kLeftUnchanged,
       .console = MayHoldTheFormerContentOf("FOO.H"), .after = {"Foo.bak=older", "Foo.c=old", "Foo.h=wrapped from older"}},
      {.name = "the_backup_proves_to_be_the_second_siblings_original",
       .before = {"Foo.bak=older", "Foo.y=wrapped", "Foo.h=wrapped from older"}, .holdswrap = true,
       .how = H::kInPlace, .console = "1 change(s) made.\n",
       .after = {"Foo.bak=older", "Foo.c=new", "Foo.h=wrapped from older", "Foo.y=wrapped"}},
      {.name = "the_backup_proves_nothing_of_an_unreadable_sibling",
       .before = {"Foo.bak=older", "Foo.h?=wrapped from older"}, .holdswrap = true, .how = H::kLeftUnchanged,
       .console = MayHoldTheFormerContentOf("FOO.H"),
       .after = {"Foo.bak=older", "Foo.c=old", "Foo.h=wrapped from older"}},
      // One that cannot be read may hold a wrap: whether or not the file
      // itself holds one, or its backup holds its text, the backup is not
      // risked.
      {.name = "an_unreadable_sibling", .before = {"Foo.bak=older", "Foo.h?=plain"}, .how = H::kLeftUnchanged,
       .console = MayHoldTheFormerContentOf("FOO.H"), .after = {"Foo.bak=older", "Foo.c=old", "Foo.h=plain"}},
      {.name = "an_unreadable_sibling_beside_a_file_with_a_wrap", .before = {"Foo.bak=older", "Foo.h?=plain"},
       .holdswrap = true, .complete = false, .how = H::kLeftUnchanged, .console = MayHoldTheFormerContentOf("FOO.H"),
       .after = {"Foo.bak=older", "Foo.c=old", "Foo.h=plain"}},
      {.name = "an_unreadable_sibling_beside_a_copy_of_the_input", .before = {"Foo.bak=old", "Foo.h?=plain"},
       .how = H::kLeftUnchanged, .console = MayHoldTheFormerContentOf("FOO.H"),
       .after = {"Foo.bak=old", "Foo.c=old", "Foo.h=plain"}},
      // The first sharing file in search order that holds a wrap is named.
      {.name = "the_first_sibling_that_holds_a_wrap",
       .before = {"Foo.bak=older", "Foo.y=wrapped", "Foo.h=wrapped", "Foo.bak2=other"}, .holdswrap = true,
       .how = H::kLeftUnchanged, .console = MayHoldTheFormerContentOf("FOO.H"),
       .after = {"Foo.bak=older", "Foo.bak2=other", "Foo.c=old", "Foo.h=wrapped", "Foo.y=wrapped"}},
      {.name = "a_directory_or_a_link_to_one_shares_no_backup", .needs = Needs::kLinux,
       .before = {"Foo.bak=older", "Foo.d/", "Foo.l->Foo.d"}, .holdswrap = true, .how = H::kInPlace,
       .console = "1 change(s) made.\n", .after = {"Foo.bak=older", "Foo.c=new", "Foo.d/", "Foo.l->Foo.d"}},
      {.name = "a_link_to_an_ordinary_file_shares_the_backup", .needs = Needs::kLinux,
       .before = {"Foo.bak=older", "elsewhere.txt=wrapped", "Foo.h->elsewhere.txt"}, .how = H::kLeftUnchanged,
       .console = MayHoldTheFormerContentOf("FOO.H"),
       .after = {"Foo.bak=older", "Foo.c=old", "Foo.h->elsewhere.txt", "elsewhere.txt=wrapped"}},
      // A link at the backup path goes as a backup file does, never what it
      // leads to.
      {.name = "a_link_at_the_backup_path", .needs = Needs::kLinux, .before = {"target.txt=old", "Foo.bak->target.txt"},
       .console = "1 change(s) made.\n", .after = {"Foo.bak=old", "Foo.c=new", "target.txt=old"}},
      // What a kill between the link and the last rename leaves: the backup
      // a second name of the input.
      {.name = "a_backup_that_is_a_second_name_of_the_input", .needs = Needs::kLinux,
       .before = {"Foo.bak==Foo.c", "Foo.h=other"}, .console = "1 change(s) made.\n",
       .after = {"Foo.bak=old", "Foo.c=new", "Foo.h=other"}},
      // A backup that came after the decision is replaced only where it
      // holds exactly the input's bytes.
      {.name = "a_backup_came_since_the_decision", .meanwhile = {"Foo.bak=older"},
       .console = kTheBackupHoldsOtherText, .after = {"Foo.bak=older", "Foo.c=old"}},
      {.name = "a_copy_came_since_the_decision", .meanwhile = {"Foo.bak=old"}, .console = "1 change(s) made.\n",
       .after = {"Foo.bak=old", "Foo.c=new"}},
      // An entry that came after the folder was listed under the lock, before
      // the decision: with the listing, the decision does not see it, and the
      // installation deals with it as with one that came after the decision;
      // a work file in the way has the rules look again. Nothing is lost or
      // replaced that the decision would have kept.
      {.name = "a_backup_came_since_the_listing", .then = {"Foo.bak=older"}, .how = H::kLeftUnchanged,
       .console = kTheBackupHoldsOtherText, .after = {"Foo.bak=older", "Foo.c=old"}, .how_listed = H::kWithBackup},
      {.name = "a_copy_came_since_the_listing", .then = {"Foo.bak=old"}, .console = "1 change(s) made.\n",
       .after = {"Foo.bak=old", "Foo.c=new"}},
      {.name = "a_backup_came_since_the_listing_of_a_file_with_a_wrap", .then = {"Foo.bak=older"}, .holdswrap = true,
       .how = H::kInPlace, .console = "1 change(s) made.\n", .after = {"Foo.bak=older", "Foo.c=new"},
       .how_listed = H::kWithBackup, .console_listed = kTheBackupHoldsOtherText,
       .after_listed = std::vector<std::string>{"Foo.bak=older", "Foo.c=old"}},
      {.name = "a_directory_came_since_the_listing", .then = {"Foo.bak/", "Foo.bak/keep=kept"},
       .console = " : Error - Cannot rename FOO.C to FOO.bak\n", .ends = true,
       .after = {"Foo.bak/", "Foo.bak/keep=kept", "Foo.c=old"}},
      {.name = "a_link_came_since_the_listing", .needs = Needs::kLinux, .then = {"target.txt=old", "Foo.bak->target.txt"},
       .console = "1 change(s) made.\n", .after = {"Foo.bak=old", "Foo.c=new", "target.txt=old"}},
      {.name = "a_work_file_and_backup_came_since_the_listing", .then = {"Foo.bak=old", "Foo.cnv=other"},
       .how = H::kLeftUnchanged, .console = kUnfinished, .after = {"Foo.bak=old", "Foo.c=old", "Foo.cnv=other"},
       .how_listed = H::kWithBackup},
      {.name = "a_backup_under_the_other_naming_came_since_the_listing", .then = {"Foo.c.bak=older"},
       .holdswrap = true, .complete = false, .how = H::kInPlace, .console = "1 change(s) made.\n",
       .after = {"Foo.c=new", "Foo.c.bak=older"}, .how_listed = H::kWithBackup,
       .after_listed = std::vector<std::string>{"Foo.bak=old", "Foo.c=new", "Foo.c.bak=older"}},
      // A second name of the input that an earlier file of the run, of which
      // it was also a name, left at the backup path: it holds the input's
      // text, and the input is converted, with the listing too (the run's
      // own backups are its ledger's to know).
      {.name = "a_second_name_of_the_input_backed_up_by_an_earlier_file", .needs = Needs::kLinux,
       .before = {"Foo.h==Foo.c"}, .earlier = "Foo.h", .console = "1 change(s) made.\n",
       .after = {"Foo.bak=old", "Foo.c=new", "Foo.h=new"}},

      // In a folder below the working one: its files listed, the paths shown
      // with it.
      {.name = "converted_in_a_folder", .input = "sub/Foo.c", .before = {"sub/"}, .console = "1 change(s) made.\n",
       .after = {"sub/", "sub/Foo.bak=old", "sub/Foo.c=new"}},
      {.name = "a_sibling_in_a_folder", .input = "sub/Foo.c",
       .before = {"sub/", "sub/Foo.bak=older", "sub/Foo.h=wrapped", "Foo.h=wrapped"}, .how = H::kLeftUnchanged,
       .console = "Warning -File SUB/FOO.C left unchanged: its backup SUB/FOO.bak may hold the former content of "
                  "SUB/FOO.H.\n",
       .after = {"Foo.h=wrapped", "sub/", "sub/Foo.bak=older", "sub/Foo.c=old", "sub/Foo.h=wrapped"}},
      {.name = "no_sibling_in_the_folder", .input = "sub/Foo.c",
       .before = {"sub/", "sub/Foo.bak=older", "Foo.h=wrapped"}, .holdswrap = true, .how = H::kInPlace,
       .console = "1 change(s) made.\n", .after = {"Foo.h=wrapped", "sub/", "sub/Foo.bak=older", "sub/Foo.c=new"}},

      // Under the other naming of backups (-b, or a run with -b before).
      {.name = "whole_name_has_no_siblings", .before = {"Foo.c.bak=older", "Foo.c.x=wrapped"}, .whole_name = true,
       .holdswrap = true, .complete = false, .how = H::kInPlace, .console = "1 change(s) made.\n",
       .after = {"Foo.c=new", "Foo.c.bak=older", "Foo.c.x=wrapped"}},
      {.name = "whole_name_backup_other_text", .before = {"Foo.c.bak=older", "Foo.c.x=wrapped"}, .whole_name = true,
       .how = H::kLeftUnchanged,
       .console = "Warning -File FOO.C left unchanged: its backup FOO.C.bak holds other text from before this run.\n",
       .after = {"Foo.c=old", "Foo.c.bak=older", "Foo.c.x=wrapped"}},
      {.name = "whole_name_backup_found_by_a_plain_run", .before = {"Foo.c.bak=older"}, .holdswrap = true,
       .complete = false, .how = H::kInPlace, .console = "1 change(s) made.\n",
       .after = {"Foo.c=new", "Foo.c.bak=older"}},
      {.name = "whole_name_backup_waits_for_a_wrap", .before = {"Foo.c.bak=older"}, .complete = false,
       .how = H::kUndecided, .after = {"Foo.c=old", "Foo.c.bak=older"}},
      {.name = "whole_name_backup_of_a_file_without_a_wrap", .before = {"Foo.c.bak=older"},
       .console = "1 change(s) made.\n", .after = {"Foo.bak=old", "Foo.c=new", "Foo.c.bak=older"}},
      {.name = "plain_backup_found_by_a_whole_name_run", .before = {"Foo.bak=older", "Foo.h=wrapped"},
       .whole_name = true, .holdswrap = true, .complete = false, .how = H::kInPlace,
       .console = "1 change(s) made.\n", .after = {"Foo.bak=older", "Foo.c=new", "Foo.h=wrapped"}},

      // A work file beside a backup from before: the rules wait for the
      // pass to compare it with its output, and go on only where it held a
      // beginning of that output and is still the file compared; a link
      // there is never taken. Deciding removes nothing.
      {.name = "work_file_asked_before_the_end", .before = {"Foo.bak=old", "Foo.cnv=new"}, .complete = false,
       .how = H::kUndecided, .checkworkfile = true, .after = {"Foo.bak=old", "Foo.c=old", "Foo.cnv=new"}},
      {.name = "work_file_never_compared", .before = {"Foo.bak=old", "Foo.cnv=new"}, .how = H::kLeftUnchanged,
       .console = kUnfinished, .after = {"Foo.bak=old", "Foo.c=old", "Foo.cnv=new"}},
      {.name = "work_file_a_beginning_of_the_output", .before = {"Foo.bak=old", "Foo.cnv=ne"},
       .compared = Compared::kBeginning, .console = "1 change(s) made.\n", .after = {"Foo.bak=old", "Foo.c=new"}},
      {.name = "work_file_of_other_text", .before = {"Foo.bak=old", "Foo.cnv=other"},
       .compared = Compared::kOtherText, .how = H::kLeftUnchanged, .console = kUnfinished,
       .after = {"Foo.bak=old", "Foo.c=old", "Foo.cnv=other"}},
      {.name = "work_file_changed_since_it_was_compared", .before = {"Foo.bak=old", "Foo.cnv=new"},
       .compared = Compared::kChangedSince, .how = H::kLeftUnchanged, .console = kUnfinished,
       .after = {"Foo.bak=old", "Foo.c=old", "Foo.cnv=new and more"}},
      {.name = "work_file_a_link", .needs = Needs::kLinux, .before = {"Foo.bak=old", "elsewhere=new", "Foo.cnv->elsewhere"},
       .compared = Compared::kBeginning, .how = H::kLeftUnchanged, .console = kUnfinished,
       .after = {"Foo.bak=old", "Foo.c=old", "Foo.cnv->elsewhere", "elsewhere=new"}},

      // The installation fails: everything stays as it was before it began,
      // but the work file, which goes; the run ends.
      {.name = "a_directory_at_the_backup_path", .before = {"Foo.bak/", "Foo.bak/keep=kept"},
       .console = " : Error - Cannot rename FOO.C to FOO.bak\n", .ends = true,
       .after = {"Foo.bak/", "Foo.bak/keep=kept", "Foo.c=old"}},
      {.name = "the_work_file_gone", .needs = Needs::kLinux, .meanwhile = {"-Foo.cnv"},
       .console = " : Error - Cannot rename FOO.cnv to FOO.C\n", .ends = true, .after = {"Foo.c=old"}},
      {.name = "the_work_file_gone_beside_an_older_backup", .needs = Needs::kLinux, .before = {"Foo.bak=old"},
       .meanwhile = {"-Foo.cnv"}, .console = " : Error - Cannot rename FOO.cnv to FOO.C\n", .ends = true,
       .after = {"Foo.bak=old", "Foo.c=old"}},
      {.name = "no_backup_made", .failing = {{"InstallWithBackup", 1, O::kNoBackup}},
       .console = " : Error - Cannot rename FOO.C to FOO.bak\n", .ends = true, .after = {"Foo.c=old"}},
      {.name = "not_replaced", .failing = {{"InstallWithBackup", 1, O::kNotReplaced}},
       .console = " : Error - Cannot rename FOO.cnv to FOO.C\n", .ends = true, .after = {"Foo.c=old"}},
      {.name = "changed_as_it_was_installed", .failing = {{"InstallWithBackup", 1, O::kChanged}},
       .console = kChanged, .after = {"Foo.c=old"}},
      {.name = "a_work_file_that_cannot_be_removed_stays", .failing = {{"InstallWithBackup", 1, O::kNoBackup},
                                                                       {"RemoveExact"}},
       .console = " : Error - Cannot rename FOO.C to FOO.bak\n", .ends = true, .after = {"Foo.c=old", "Foo.cnv=new"}},
      {.name = "in_place_not_replaced", .before = {"Foo.bak=older"}, .holdswrap = true,
       .failing = {{"ReplaceInput", 1, O::kNotReplaced}}, .how = H::kInPlace,
       .console = " : Error - Cannot rename FOO.cnv to FOO.C\n", .ends = true, .after = {"Foo.bak=older", "Foo.c=old"}},
      {.name = "in_place_changed", .before = {"Foo.bak=older"}, .holdswrap = true,
       .failing = {{"ReplaceInput", 1, O::kChanged}}, .how = H::kInPlace, .console = kChanged,
       .after = {"Foo.bak=older", "Foo.c=old"}},
      // The work file of a file left as it is must go: a later run would
      // stop at it.
      {.name = "kept_backup_work_file_not_removed", .failing = {{"RemoveExact"}}, .meanwhile = {"Foo.bak=older"},
       .console = kTheBackupHoldsOtherText + " : Error - Cannot remove FOO.cnv\n", .ends = true,
       .after = {"Foo.bak=older", "Foo.c=old", "Foo.cnv=new"}},
      {.name = "changed_work_file_not_removed", .failing = {{"RemoveExact"}}, .meanwhile = {"Foo.c=edited"},
       .console = kChanged + " : Error - Cannot remove FOO.cnv\n", .ends = true,
       .after = {"Foo.c=edited", "Foo.cnv=new"}},
      // A backup whose bytes cannot be read is not known to hold the input.
      {.name = "backup_cannot_be_read", .before = {"Foo.bak=old"}, .failing = {{"SameBytes", 1, {}, true}},
       .how = H::kLeftUnchanged, .console = kTheBackupHoldsOtherText, .after = {"Foo.bak=old", "Foo.c=old"}},

      // A list-only run stops where the real run would, for a right that
      // can be asked beforehand.
      {.name = "list_only_directory_at_the_backup_path", .before = {"Foo.bak/"}, .list_only = true,
       .console = " : Error - Cannot rename FOO.C to FOO.bak\n", .ends = true, .after = {"Foo.bak/", "Foo.c=old"}},
      {.name = "list_only_input_cannot_be_moved", .list_only = true, .failing = {{"MayRenameOrReplace"}},
       .console = " : Error - Cannot rename FOO.cnv to FOO.C\n", .ends = true, .after = {"Foo.c=old"}},
      {.name = "list_only_input_cannot_be_moved_or_linked", .list_only = true,
       .failing = {{"MayRenameOrReplace"}, {"MayLink"}}, .console = " : Error - Cannot rename FOO.C to FOO.bak\n",
       .ends = true, .after = {"Foo.c=old"}},
      {.name = "list_only_older_backup_cannot_be_replaced", .before = {"Foo.bak=old"}, .list_only = true,
       .failing = {{"MayRenameOrReplace", 2}}, .console = " : Error - Cannot rename FOO.C to FOO.bak\n",
       .ends = true, .after = {"Foo.bak=old", "Foo.c=old"}},
      {.name = "list_only_in_place_input_cannot_be_moved", .before = {"Foo.bak=older"}, .list_only = true,
       .holdswrap = true, .failing = {{"MayRenameOrReplace"}}, .how = H::kInPlace,
       .console = " : Error - Cannot rename FOO.cnv to FOO.C\n", .ends = true, .after = {"Foo.bak=older", "Foo.c=old"}},
  };
  // Another file beside the input, and whether a backup found before the
  // run may hold its former content: the same name before the extension as
  // spelled, and no work file or backup itself. One that holds a wrap keeps
  // the input as it is; else the backup, which holds other text, does.
  for (auto [neighbour, shown, shares] :
       {std::tuple{"Foo", "FOO", true}, std::tuple{"Foo.", "FOO.", true}, std::tuple{"Foo.c.h", "", false},
        std::tuple{"foo.h", "", false}, std::tuple{"FOO.H", "", false}, std::tuple{"Foo.CNV", "", false},
        std::tuple{"Foo.Bak", "", false}, std::tuple{"Foo1.h", "", false}, std::tuple{"Fo.h", "", false}}) {
    std::string name = std::string("neighbour_") + neighbour;
    for (char& c : name) {
      if (c == '.') c = '_';
    }
    std::string wrapped = std::string(neighbour) + "=wrapped";
    std::vector<std::string> files = {"Foo.bak=older", "Foo.c=old", wrapped};
    // In order of path, as Entries gives them.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
      return a.substr(0, a.find('=')) < b.substr(0, b.find('='));
    });
    cases.push_back({.name = name, .needs = Needs::kLinux, .before = {"Foo.bak=older", wrapped},
                     .how = H::kLeftUnchanged,
                     .console = shares ? MayHoldTheFormerContentOf(shown) : kTheBackupHoldsOtherText,
                     .after = files});
  }
  return cases;
}

// Each case on a file system in memory and on the host's, and on each as
// the run is handed it: without a listing of the folder, and with the
// listing a run takes under the folder's lock when it enters (not in
// list-only mode, which takes no lock).
class InstallTableTest : public testing::TestWithParam<std::tuple<const char*, bool, InstallCase>> {
 protected:
  void SetUp() override {
#ifdef _WIN32
    if (std::string(std::get<0>(GetParam())) == "host" && Case().needs == Needs::kLinux) {
      GTEST_SKIP() << "the host's folder can hold this case on Linux only";
    }
#endif
    world_ = MakeWorld(std::get<0>(GetParam()));
    failing_ = std::make_unique<hostfake::FailingFileSystem>(world_->files());
    options_.ListOnly = Case().list_only;
    options_.WholeName = Case().whole_name;
    installer_ = std::make_unique<Installer>(capture_.report(), options_, *failing_, [this](const std::string& path) {
      // A file holds a wrap where its text says so; one that cannot be
      // read gives no answer.
      std::optional<std::string> text = world_->Unreadable(path) ? std::nullopt : world_->Text(path);
      return text ? std::optional<bool>(text->find("wrapped") != std::string::npos) : std::nullopt;
    }, [this](const std::string& original, const std::string& converted) {
      // A file "wrapped from X" is the file X with wraps.
      if (world_->Unreadable(original) || world_->Unreadable(converted)) return std::optional<bool>();
      std::optional<std::string> before = world_->Text(original), after = world_->Text(converted);
      if (!before || !after) return std::optional<bool>();
      return std::optional<bool>(*after == "wrapped from " + *before);
    });
  }

  const InstallCase& Case() const { return std::get<2>(GetParam()); }
  bool Listed() const { return std::get<1>(GetParam()); }
  std::string WorkFile(const std::string& input) const { return SideFilePath(input, SideFile::kWorkFile, options_); }
  // The names of a file as the run works them out when it takes it up.
  FileNames Names(const std::string& input) const { return FileNames(input, options_, *failing_); }
  std::optional<host::FileState> State(const std::string& path) { return world_->files().ExactFileState(path); }

  // An earlier file of the run, converted in full.
  void ConvertEarlier(const std::string& input) {
    PassResult pass;
    pass.changesmade = 1;
    pass.decision = installer_->Decide(Names(input), PassFacts{false, true, nullptr});
    pass.outputfile = WorkFile(input);
    if (!options_.ListOnly) world_->Add(pass.outputfile + ":=new");
    pass.inputstate = State(input);
    ASSERT_TRUE(installer_->RenameFiles(Names(input), pass).ok());
  }

  void Arm(bool at_decision) {
    for (const FailingCall& failing : Case().failing) {
      if (failing.at_decision == at_decision) failing_->FailCall(failing.call, failing.nth, failing.outcome);
    }
  }

  testsupport::CapturingReporter capture_;
  Options options_;
  std::unique_ptr<World> world_;
  std::unique_ptr<hostfake::FailingFileSystem> failing_;
  std::unique_ptr<Installer> installer_;
};

TEST_P(InstallTableTest, DecidesAndInstalls) {
  const InstallCase& c = Case();
  const std::string& input = c.input;
  const std::string work = WorkFile(input);
  bool made_by_the_case = false;
  for (const std::string& entry : c.before) made_by_the_case |= Parse(entry).path == input;
  if (!made_by_the_case) world_->Add(input + "=old");
  for (const std::string& entry : c.before) world_->Add(entry);
  // What the decision and the installation are expected to do: as without a
  // listing, unless the listing is known and the case says otherwise.
  Installation how = c.how;
  std::string console = c.console;
  std::vector<std::string> after = c.after;
  if (Listed() && !c.list_only) {
    std::size_t slash = input.rfind('/');
    if (world_->ListUnderLock(slash == std::string::npos ? "" : input.substr(0, slash + 1))) {
      how = c.how_listed.value_or(how);
      console = c.console_listed.value_or(console);
      after = c.after_listed.value_or(after);
    }
  }
  if (c.earlier != nullptr) ConvertEarlier(c.earlier);
  for (const std::string& entry : c.then) world_->Add(entry);
  capture_.console().Take();

  RunFiles listed;
  listed.keys = {world_->files().PathKey(input)};
  for (const std::string& other : c.listed) listed.keys.insert(world_->files().PathKey(other));
  // As the run knows its files: by what the listing found, links not
  // followed.
  listed.shown_by_identity = [&](const host::FileIdentity& id) -> std::optional<std::string> {
    for (const std::string& other : c.listed) {
      std::optional<host::FileState> state = world_->files().ExactFileState(other);
      if (state && state->identity == id) return ShownName(other);
    }
    return std::nullopt;
  };
  std::optional<FileOutcome> kept = installer_->KeptBeforeThePass(Names(input), listed);
  EXPECT_EQ(kept, c.kept);
  if (kept) {
    EXPECT_EQ(capture_.console().Take(), console);
    EXPECT_EQ(world_->Entries(), after);
    return;
  }
  EXPECT_EQ(capture_.console().Take(), "");

  PassResult pass;
  pass.changesmade = c.changes;
  pass.holdswrap = c.holdswrap;
  pass.outputfile = work;
  PassFacts facts{c.holdswrap, c.complete, nullptr};
  // Asked at the first replacement only.
  if (c.changes > 0) {
    if (c.compared != Compared::kNot) {
      facts.workfile = ComparedWorkFile{State(work), c.compared != Compared::kOtherText};
      if (c.compared == Compared::kChangedSince) world_->Add(work + "=new and more");
    }
    // The list predicts the real run: the other mode decides alike.
    options_.ListOnly = !c.list_only;
    InstallDecision other = installer_->Decide(Names(input), facts);
    options_.ListOnly = c.list_only;
    Arm(true);
    pass.decision = installer_->Decide(Names(input), facts);
    EXPECT_EQ(pass.decision.how, how);
    EXPECT_EQ(pass.decision.checkworkfile, c.checkworkfile);
    if (how == H::kLeftUnchanged) {
      EXPECT_EQ("Warning -" + pass.decision.warning, console);
    } else {
      EXPECT_EQ(pass.decision.warning, "");
    }
    bool failed_at_decision = false;
    for (const FailingCall& failing : c.failing) failed_at_decision |= failing.at_decision;
    if (!failed_at_decision) {
      EXPECT_EQ(other.how, pass.decision.how);
      EXPECT_EQ(other.warning, pass.decision.warning);
      EXPECT_EQ(other.checkworkfile, pass.decision.checkworkfile);
    }
  }
  testsupport::Captured captured;
  if (pass.decision.how != H::kUndecided) {
    bool makes_work_file = c.changes > 0 && !c.list_only && pass.decision.how != H::kLeftUnchanged;
    // As the pass: where something is at the work file's path, the rules
    // are asked again for what may have come since, and it is replaced
    // unless they keep the input as it is.
    if (makes_work_file && !world_->MakeWorkFile(work)) {
      InstallDecision again = installer_->Decide(Names(input), facts);
      if (again.how == H::kLeftUnchanged) {
        pass.decision = again;
      } else {
        world_->Add(work + ":=new");
      }
    }
    if (c.changedwhileread) world_->Add(input + "=ol");
    pass.inputstate = State(input);  // as the pass read it
    if (c.changedwhileread) world_->Add(input + "=old");
    for (const std::string& entry : c.meanwhile) world_->Add(entry);
    Arm(false);
    captured = capture_.Run([&] {
      // As the run loop reports a failure: the run ends.
      Result<FileOutcome> outcome = installer_->RenameFiles(Names(input), pass);
      if (!outcome) capture_.report().Fail(outcome.failure());
    });
  }
  EXPECT_EQ(captured.console, console);
  EXPECT_EQ(captured.ended, c.ends);
  if (c.ends) {
    EXPECT_EQ(captured.status, 1);
  }
  EXPECT_EQ(world_->Entries(), after);
}

// What the installation of a file with changes asks of the file system
// beside the installation itself: the state of the backup it made, which
// the ledger keeps, is not asked again where the host handed it back (on
// Linux and in memory, a new backup and a second name of the input already
// there; not a backup that replaced an older one, nor on Windows).
class InstallAsksTest : public testing::TestWithParam<const char*> {};

TEST_P(InstallAsksTest, TheBackupsStateHandedBackIsNotAskedAgain) {
  struct Asks {
    const char* what;
    std::vector<std::string> before;
    Needs needs;
    int states;  // ExactFileState calls of the installer, beside InstallWithBackup
  };
  const Asks cases[] = {
      {"a new backup", {}, Needs::kAnyHost, 0},
      {"a second name of the input at the backup path", {"Foo.bak==Foo.c"}, Needs::kLinux, 0},
      {"an older backup holding the input", {"Foo.bak=old"}, Needs::kAnyHost, 1},
  };
  [[maybe_unused]] bool host = std::string(GetParam()) == "host";  // asked on Windows only
  for (const Asks& c : cases) {
    SCOPED_TRACE(c.what);
#ifdef _WIN32
    if (host && c.needs == Needs::kLinux) continue;
#endif
    std::unique_ptr<World> world = MakeWorld(GetParam());
    world->Add("Foo.c=old");
    for (const std::string& entry : c.before) world->Add(entry);
    hostfake::FailingFileSystem files(world->files());
    testsupport::CapturingReporter capture;
    Options options;
    Installer installer(capture.report(), options, files, nullptr);
    PassResult pass;
    pass.changesmade = 1;
    pass.outputfile = "Foo.cnv";
    pass.decision = installer.Decide(FileNames("Foo.c", options, files), PassFacts{false, true, nullptr});
    ASSERT_EQ(pass.decision.how, Installation::kWithBackup);
    world->Add("Foo.cnv:=new");
    pass.inputstate = world->files().ExactFileState("Foo.c");
    int before = files.Calls("ExactFileState");
    Result<FileOutcome> outcome = installer.RenameFiles(FileNames("Foo.c", options, files), pass);
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(*outcome, FileOutcome::kConverted);
    EXPECT_EQ(world->Entries(), (std::vector<std::string>{"Foo.bak=old", "Foo.c=new"}));
    int states = c.states;
#ifdef _WIN32
    if (host) states = 1;
#endif
    EXPECT_EQ(files.Calls("ExactFileState") - before, states);
  }
}

// What the decision asks of the file system about the entries at its two
// backup paths (NAME.bak and NAME.c.bak): nothing about a path where the
// folder's listing, taken under the run's lock, shows no entry and the run
// made none; as before wherever that is not known (no listing, the lock let
// go, a folder that folds letter case, a name listed, a backup of this run).
TEST_P(InstallAsksTest, TheDecisionLooksOnlyAtBackupPathsTheListingLeavesOpen) {
  enum Listing { kNone, kLocked, kFolds, kLetGo };
  struct Asks {
    const char* what;
    std::vector<std::string> before;
    Listing listing;
    const char* earlier;
    int listed;    // ExactFileState calls of the decision where the listing is known
    int unlisted;  // and where it is not (the host on Windows)
    Installation how;
  };
  const Asks cases[] = {
      {"no listing", {}, kNone, nullptr, 2, 2, Installation::kWithBackup},
      {"listed under the lock", {}, kLocked, nullptr, 0, 2, Installation::kWithBackup},
      {"listed, the lock let go", {}, kLetGo, nullptr, 2, 2, Installation::kWithBackup},
      {"listed in a folder that folds letter case", {}, kFolds, nullptr, 2, 2, Installation::kWithBackup},
      {"a backup listed", {"Foo.bak=old"}, kLocked, nullptr, 1, 1, Installation::kWithBackup},
      {"a backup under the other naming listed", {"Foo.c.bak=older"}, kLocked, nullptr, 1, 2,
       Installation::kWithBackup},
      {"a backup made earlier in this run", {"Foo.h=header"}, kLocked, "Foo.h", 1, 1, Installation::kLeftUnchanged},
  };
  bool host = std::string(GetParam()) == "host";
  for (const Asks& c : cases) {
    SCOPED_TRACE(c.what);
    if (host && c.listing == kFolds) continue;  // no such folder here
    std::unique_ptr<World> world = MakeWorld(GetParam());
    world->Add("Foo.c=old");
    for (const std::string& entry : c.before) world->Add(entry);
    bool known = c.listing != kNone && world->ListUnderLock("", c.listing == kFolds);
    if (c.listing == kLetGo) world->Unlock();
    hostfake::FailingFileSystem files(world->files());
    testsupport::CapturingReporter capture;
    Options options;
    Installer installer(capture.report(), options, files, nullptr);
    if (c.earlier != nullptr) {
      PassResult pass;
      pass.changesmade = 1;
      pass.decision = installer.Decide(FileNames(c.earlier, options, files), PassFacts{false, true, nullptr});
      pass.outputfile = "Foo.cnv";
      world->Add("Foo.cnv:=new");
      pass.inputstate = world->files().ExactFileState(c.earlier);
      ASSERT_TRUE(installer.RenameFiles(FileNames(c.earlier, options, files), pass).ok());
    }
    int before = files.Calls("ExactFileState");
    InstallDecision decision = installer.Decide(FileNames("Foo.c", options, files), PassFacts{false, true, nullptr});
    EXPECT_EQ(decision.how, c.how);
    EXPECT_EQ(files.Calls("ExactFileState") - before, known ? c.listed : c.unlisted);
  }
}

INSTANTIATE_TEST_SUITE_P(Both, InstallAsksTest, testing::Values("memory", "host"));

std::string CaseName(const testing::TestParamInfo<InstallTableTest::ParamType>& info) {
  return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_listed_" : "_") +
         std::get<2>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Both, InstallTableTest,
                         testing::Combine(testing::Values("memory", "host"), testing::Bool(), testing::ValuesIn(Cases())),
                         CaseName);

}  // namespace
