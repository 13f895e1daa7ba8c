// incwrap: rewrites the includes of listed UNIX headers in C sources into a
// wrapper text that serves the DOS header under DOS.
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/console.h"
#include "common/failure.h"
#include "common/report.h"
#include "convtable/convtable.h"
#include "host/filesystem.h"
#include "host/context.h"
#include "host/folder.h"
#include "host/folderlock.h"
#include "host/fileops.h"
#include "host/links.h"
#include "host/lookup.h"
#include "host/program.h"
#include "host/search.h"
#include "host/path.h"
#include "host/signals.h"
#include "host/stdout.h"
#include "driver/cmdline.h"
#include "driver/totals.h"
#include "install/install.h"
#include "rewrite/infile.h"
#include "wrapper/wrapperfile.h"

namespace {

const char* const kTitle = "ZAzevuru UNIX to DOS C Preprocessor ";
const char* const kOwnerNotice = "- incwrap " INCWRAP_VERSION " for " INCWRAP_HOST_NAME ", by the incwrap developers";

// The support files, read once before any file; then only looked at.
struct SupportFiles {
  ConversionTable table;
  WrapperText wrapper;
};

// A support file that cannot be read is returned; one that gives nothing to
// do is the driver's own fatal error.
Result<SupportFiles> LoadSupportFiles(const Reporter& report, const CommandLine& line) {
  // A support file given by a bare name may lie beside the program.
  const host::PathParts& program = line.program.parts;
  // As found: later messages name the file where it was read.
  std::string conversionfile = line.conversionfile;
  std::string wrapperfile = line.wrapperfile;
  SupportFiles support;
  Result<ConversionTable> table = ReadConversionFile(conversionfile, program);
  if (!table) return table.TakeFailure();
  support.table = std::move(*table);
  if (support.table.empty()) {
    report.Perr("No changes requested in conversion differences file %s\n", ShownName(conversionfile).c_str());
  }
  Result<WrapperText> wrapper = ReadWrapperFile(wrapperfile, program);
  if (!wrapper) return wrapper.TakeFailure();
  support.wrapper = std::move(*wrapper);
  // Replacing includes by nothing would delete them.
  if (support.wrapper.lines.empty()) {
    report.Perr("No wrapper text in wrapper text file %s\n", ShownName(wrapperfile).c_str());
  }
  return support;
}

// A directory of the searched tree as the header lines show paths, without
// a trailing separator; the current directory as ".".
std::string ShownDirectory(const host::PathParts& spec, const std::string& below) {
  std::string path = spec.drive + spec.dir + below;
  if (path.empty()) return ".";
  while (path.size() > 1 && host::IsSeparator(path.back())) path.pop_back();
  return ShownName(path);
}

// Every match of one specification, searched through its open folder
// `top`. Each is a path below the specification's directory: a bare name,
// or with -r one of a subdirectory. With -r, `walked` receives every
// directory the search reads, as a path below the specification's directory.
std::vector<std::string> ExpandSpecification(const Reporter& report, const std::string& specification,
                                             const host::PathParts& spec, const host::TopFolder& top,
                                             const Options& options, std::vector<std::string>& walked) {
  std::vector<std::string> directory;
  if (options.Recurse) {
    directory = host::FindInTree(
        top, specification,
        [&report, &spec](const std::string& below) {
          report.Pwarn("Cannot read directory %s\n", ShownDirectory(spec, below).c_str());
        },
        [&walked](const std::string& below) { walked.push_back(below); });
  } else {
    host::FileSearch search;
    for (int more = host::FindFirstIn(top, specification, &search); more == 0; more = host::findnext(&search)) {
      directory.push_back(search.name);
    }
  }
  return directory;
}

// The specification's directory with its letters as spelled on disk, where
// only letter case tells the two apart: every file operation then finds the
// directory at once ('SUB/*.C' with Sub on disk), and every message, being
// upper-cased, reads the same.
std::string DirectoryAsOnDisk(const host::PathParts& spec) {
  if (!spec.drive.empty() || spec.dir.size() < 2) return spec.dir;
  std::optional<std::string> found = host::FindExisting(spec.dir.substr(0, spec.dir.size() - 1));
  if (!found || found->size() + 1 != spec.dir.size()) return spec.dir;
  std::string dir = spec.dir;
  for (std::size_t i = 0; i < found->size(); ++i) {
    char on_disk = (*found)[i];
    if (dir[i] == on_disk || (dir[i] == '\\' && on_disk == '/')) continue;
    if (UpperCase(std::string(1, dir[i])) != UpperCase(std::string(1, on_disk))) return spec.dir;
    dir[i] = on_disk;
  }
  return dir;
}

// One file of the run: the specification it was found by, its drive and
// directory as on disk, that directory held open, and its path below it.
struct ListedFile {
  host::PathParts spec;
  std::shared_ptr<const host::TopFolder> top;
  std::string found_path;

  std::string Path() const { return spec.drive + spec.dir + found_path; }
};

// The matches of every specification in turn, complete before any file is
// touched, so work files and backups this run makes never join it. A file
// that several specifications list, however they spell it (the same file on
// disk), keeps its first place and path. A specification that matches
// nothing is only a warning while another one matches. With -r, `visited`
// receives the folders the searches read, each once, in their order.
std::vector<ListedFile> ListFiles(host::Context& context, const Reporter& report,
                                  const std::vector<std::string>& specifications, const Options& options,
                                  std::vector<VisitedFolder>& visited) {
  std::vector<ListedFile> files;
  std::unordered_set<std::string> seen;
  std::set<std::pair<std::uint64_t, std::uint64_t>> seen_on_disk;
  std::set<std::pair<std::uint64_t, std::uint64_t>> folders_on_disk;
  for (std::size_t i = 0; i < specifications.size(); ++i) {
    host::PathParts spec = host::fnsplit(specifications[i]);
    // Opened once: the files are found and converted through it.
    std::shared_ptr<const host::TopFolder> top = host::TopFolder::Open(spec.drive + spec.dir);
    std::vector<std::string> walked;
    std::vector<std::string> found = ExpandSpecification(report, specifications[i], spec, *top, options, walked);
    if (found.empty()) {
      if (files.empty() && i + 1 == specifications.size()) {
        report.Perr("Cannot find file(s) %s\n", ShownName(specifications[i]).c_str());
      }
      report.Pwarn("Cannot find file(s) %s\n", ShownName(specifications[i]).c_str());
    } else {
      spec.dir = DirectoryAsOnDisk(spec);
    }
    for (const std::string& below : walked) {
      VisitedFolder folder{spec.drive + spec.dir + (below.empty() ? below : below + "/"), ShownDirectory(spec, below)};
      std::optional<host::FileIdentity> id = host::ExactFileIdentity(context, folder.path + ".");
      if (id && !folders_on_disk.insert({id->volume, id->file}).second) continue;
      visited.push_back(std::move(folder));
    }
    for (std::string& found_path : found) {
      ListedFile file{spec, top, std::move(found_path)};
      std::string path = file.Path();
      if (!seen.insert(host::PathKey(context, path)).second) continue;
      std::optional<host::FileIdentity> id = host::ExactFileIdentity(context, path);
      if (id && !seen_on_disk.insert({id->volume, id->file}).second) continue;
      files.push_back(std::move(file));
    }
  }
  return files;
}

// The folder whose files are being converted: entered, so that every file
// operation in it goes through its open handle, and locked, one run at a
// time in a folder. The lock is taken before its first file is read and let
// go before the next folder's is taken, so that two runs never wait for each
// other in a circle. List-only runs change nothing and take none.
class CurrentFolder {
 public:
  CurrentFolder(host::Context& context, const Reporter& report, const Options& options, const std::string& progname)
      : context_(context), report_(report), options_(options), progname_(progname) {}

  void Enter(const ListedFile& file) {
    std::string top = file.spec.drive + file.spec.dir;
    std::size_t slash = file.found_path.rfind(host::kHostSeparator);
    std::string below = slash == std::string::npos ? std::string() : file.found_path.substr(0, slash + 1);
    if (folder_ && file.top == top_folder_ && below == below_) return;
    lock_.reset();
    folder_.reset();
    top_folder_ = file.top;
    top_ = top;
    below_ = below;
    folder_ = host::Folder::Enter(context_, *top_folder_, top_, below_);
    if (!options_.ListOnly) lock_ = host::FolderLock::Take(context_, top_ + below_, [this] { SayWaiting(); });
    ClearLeftovers();
  }

 private:
  // A run killed while it replaced an older backup leaves a hidden second
  // name of that backup, or of the input it was to replace: under the lock,
  // one whose bytes are also at a plain name of the folder goes; any other
  // may hold the only copy of an original, and stays, with a warning. -l
  // removes nothing and says the same.
  void ClearLeftovers() {
    std::string dir = top_ + below_;
    if (!cleared_.insert(host::PathKey(context_, dir + ".")).second) return;  // once a folder
    for (const std::string& name : host::FreshNamesLeft(context_, dir)) {
      if (host::HeldElsewhere(context_, dir + name)) {
        if (!options_.ListOnly) host::RemoveExact(context_, dir + name);
        continue;
      }
      report_.Pwarn("Hidden file %s%s kept: a run that did not finish left it, and it may hold the only copy of a file's "
            "former content.\n",
            ShownName(dir).c_str(), ShownAsSpelled(name).c_str());
    }
  }

  void SayWaiting() const {
    std::string shown = top_ + below_;
    while (shown.size() > 1 && host::IsSeparator(shown.back())) shown.pop_back();
    host::console::WriteError(ShownName(progname_) + " : Waiting for another run in directory " +
                              (shown.empty() ? std::string(".") : ShownName(shown)) + "\n");
  }

  host::Context& context_;
  const Reporter& report_;
  const Options& options_;
  const std::string& progname_;
  std::shared_ptr<const host::TopFolder> top_folder_;
  std::string top_;
  std::string below_;
  std::unique_ptr<host::Folder> folder_;
  std::unique_ptr<host::FolderLock> lock_;
  std::unordered_set<std::string> cleared_;
};

// What became of one file of the run, for its totals.
struct ConvertedFile {
  FileOutcome outcome = FileOutcome::kNoChanges;
  long changesmade = 0;  // the replacements of a file that was passed over
};

// What converting each file of the run needs, made once by the run: the
// options and support files, the files listed and the folders visited, the
// folder entered, the history ring, which comes from the file before and
// goes on to the next, and the installer with its ledger.
class Converter {
 public:
  // `filesystem`: where the installation asks its questions and makes its
  // changes. `files`: the whole list, complete before the first file is
  // converted. `visited`: the folders of the run's search, where a quoted
  // include may name the project's own header.
  // `context`: the host's, through which the files are reached.
  Converter(host::Context& context, const Reporter& report, const Options& options, const std::string& progname,
            host::FileSystem& filesystem, const SupportFiles& support, const std::vector<ListedFile>& files,
            std::vector<VisitedFolder> visited)
      : context_(context),
        report_(report),
        options_(options),
        support_(support),
        visited_(std::move(visited)),
        folder_(context, report, options, progname),
        ring_(static_cast<int>(support.wrapper.lines.size())),
        installer_(report, options, filesystem, context, support.table, support.wrapper, &visited_) {
    // As the file system tells names apart: on Windows Foo.h's work file
    // Foo.cnv is a listed foo.cnv.
    for (const ListedFile& file : files) listed_.insert(host::PathKey(context, file.Path()));
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The file's header line, the rules that keep it as it is, its pass and
  // its installation; or the failure that stopped them, which the run loop
  // reports while the installer still holds what it guards.
  Result<ConvertedFile> ConvertFile(const ListedFile& file) {
    std::string path = file.Path();
    // Entered first: what it says of the folder comes before the file's block.
    folder_.Enter(file);
    report_.console().Print("\n%s:\n", ShownName(path).c_str());
    if (std::optional<FileOutcome> kept = installer_.KeptBeforeThePass(path, listed_)) {
      return ConvertedFile{*kept, 0};
    }
    FilePass pass(context_, report_, options_, support_.table, support_.wrapper, ring_, installer_.Rule(), &visited_);
    Result<PassResult> result = pass.ProcessInfile(path);
    if (!result) return result.TakeFailure();
    // A failed installation holds the interruption guard until it has been
    // reported.
    Result<FileOutcome> outcome = installer_.RenameFiles(path, *result);
    if (!outcome) return outcome.TakeFailure();
    return ConvertedFile{*outcome, result->changesmade};
  }

 private:
  host::Context& context_;
  const Reporter& report_;
  const Options& options_;
  const SupportFiles& support_;
  const std::vector<VisitedFolder> visited_;
  std::unordered_set<std::string> listed_;
  CurrentFolder folder_;
  HistoryRing ring_;
  Installer installer_;
};

int Run(Reporter& report, host::Context& context, host::FileSystem& filesystem, int given_argc, char** given_argv) {
  // The arguments as the program holds names (UTF-8 on Windows).
  std::vector<std::string> arguments = host::Arguments(given_argc, given_argv);
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  int argc = static_cast<int>(arguments.size());
  char** argv = pointers.data();
  // One line and nothing else, for scripts.
  if (VersionAsked(argc, argv)) {
    report.console().Print("incwrap %s\n", INCWRAP_VERSION);
    return 0;
  }
  report.console().Print("%s%s\n", kTitle, kOwnerNotice);
  ProgramName program = ProgramNameOf(argc > 0 ? argv[0] : nullptr);
  report.SetSigningPath(program.path);
  const CommandLine line = ParseArguments(report, argc, argv, program);
  Result<SupportFiles> loaded = LoadSupportFiles(report, line);
  if (!loaded) report.Fail(loaded.failure());
  const SupportFiles& support = *loaded;
  std::vector<VisitedFolder> visited;
  std::vector<ListedFile> files = ListFiles(context, report, line.specifications, line.options, visited);
  Converter converter(context, report, line.options, line.program.path, filesystem, support, files, std::move(visited));
  RunTotals totals;
  for (const ListedFile& file : files) {
    // A failure ends the run: the files before keep their results, the
    // ones after are not touched.
    Result<ConvertedFile> converted = converter.ConvertFile(file);
    if (!converted) report.Fail(converted.failure());
    totals.Count(converted->outcome, converted->changesmade);
    report.console().PartDone();
  }
  totals.PrintTotal(report.console(), line.options.ListOnly);
  return totals.ExitStatus();
}

// A failed allocation is a fatal error like any other; the unwinding has
// given back what the failed step held.
int OutOfMemory(const Reporter& report) {
  try {
    report.Perr("Out of memory.\n");
  } catch (const ProcessExit& exit) {
    return exit.status;
  } catch (const std::bad_alloc&) {
    return 1;  // not even the message could be formed
  }
}

// The report is the run's only account of what it did to each file: a report
// that could not be written must not pass for a successful run.
int CheckReportWritten(const Reporter& report, int status) {
  if (report.console().Flush()) return status;
  host::console::WriteError(ShownName(report.SigningPath()) + " : Error - Cannot write to standard output.\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Else the first files opened would take the numbers of closed standard
  // streams, and the report would be written into a converted file.
  host::OpenClosedStandardStreams();
  host::HandleSignals();
  // Every report of the run goes here.
  HostConsole console;
  Reporter report(console);
  // The host's state for the run: the folder entered, what is known of
  // folders.
  host::Context context;
  // Every question the installation asks of the file system goes here.
  host::HostFileSystem files(context);
  int status;
  // A work file a fatal error left open is closed, and so flushed, before
  // the run ends; nothing is removed.
  try {
    status = Run(report, context, files, argc, argv);
  } catch (const ProcessExit& exit) {
    status = exit.status;
  } catch (const std::bad_alloc&) {
    status = OutOfMemory(report);
  }
  return CheckReportWritten(report, status);
}
