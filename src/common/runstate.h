// The program-wide run state: everything the subsystems share for one run.
//
// Names are kept as the user typed them or as they are spelled on disk, so
// that the host finds the very file meant; they are upper-cased where they
// are shown on the console.
#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "dos/host.h"

struct Options {
  std::int16_t IgnoreCase = 0;
  std::int16_t Depth = 0;
  std::int16_t NoWrapCheck = 0;
  std::int16_t ListOnly = 0;
  std::int16_t Recurse = 0;
  // -b: backups and work files keep the whole name (foo.c.bak).
  std::int16_t WholeName = 0;
};

struct Convert {
  std::string UnixName;
  std::string DOSName;
};

struct RunState {
  Options options;

  // The program's own path, and its split.
  std::string progname;
  std::string drive, dir, name, ext;

  std::string inputfile;   // the specification, then the current file's path
  std::string outputfile;  // the current work file's path
  std::string conversionfile = "XLATEHDR";
  std::string wrapperfile = "WRAPPER";

  std::vector<Convert> convert;
  int numberofchanges = 0;

  std::vector<std::string> wrappertext;
  int wraplines = 0;
  int UnixNameLine = 0;
  std::string currentdate;
  std::string currenttime;

  // The history ring: as many slots as there are wrapper lines.
  std::vector<std::string> comparetext;
  int compareline = 0;
  long ifcount = 0;
  long changesmade = 0;

  std::unique_ptr<dos::TextStream> infile;
  std::unique_ptr<dos::TextStream> outfile;

  // The current file's output before its first replacement, held back so
  // that a file without one makes no work file; let go past a size limit
  // (then read again from the input).
  std::string heldback;
  bool heldbackdropped = false;
  // The work file got the input's permissions when it was made.
  bool permissionskept = false;
  // Some listed include of the current file stands right below the wrapper
  // lines of an earlier run, at any depth and even under -nw: the file is an
  // earlier run's result.
  bool holdswrap = false;
  // The warning of the rule that keeps the current file as it is, decided at
  // its first replacement; it then gets no work file.
  std::optional<std::string> leftunchanged;
  // What decides it, handed in with the file by the driver: the
  // installation's rules (the pass does not know them).
  std::function<std::optional<std::string>(const std::string& infile)> leftunchangedrule;

  // The wrapper text as written for each table entry (by index), expanded
  // at the entry's first use in the run.
  struct ExpandedWrapper {
    std::string UnixName, DOSName;
    std::vector<std::string> lines;
  };
  std::vector<ExpandedWrapper> expandedwrapper;

  // Backups made by this run, so that a later file never replaces one; held
  // as dos::PathKey gives them.
  std::set<std::string> backupsmade;

  // For each directory whose files were asked whether they share a backup:
  // its ordinary files by name before the extension (see FileSharingTheBackup).
  using FilesByStem = std::unordered_map<std::string, std::vector<std::string>>;
  std::map<std::string, FilesByStem> filesbystem;
};

extern RunState run;

// Starts a fresh run; closes any stream left open.
void ResetRunState();
