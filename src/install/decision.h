// What a file's pass and the installation's rules tell each other while the
// pass runs: the rules decide how the file is installed, asked by the pass
// with what it knows so far. Header only, so that the pass can take it
// without depending on the installer.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/fileops.h"

namespace host {
class TextStream;
}

// How the installation puts a file with a replacement in place, as its
// rules decide for the file.
enum class Installation {
  kWithBackup,     // the input kept at its backup path
  kInPlace,        // the converted text replaces the file; the backup found stays
  kLeftUnchanged,  // a rule keeps the file as it is, with a warning
  kUndecided,      // only whether the file holds an earlier run's wrap can tell
};

struct InstallDecision {
  Installation how = Installation::kWithBackup;
  std::string warning;  // for kLeftUnchanged: "File ... left unchanged: ...\n"
  // For kUndecided: the work file found at the file's work file path waits
  // on the pass, which compares it with its output (PassFacts::workfile).
  bool checkworkfile = false;
};

// A work file found at a file's work file path, compared with all the pass
// writes: its state as it was read, and whether it held a beginning of that
// text, the run's date and time aside (WorkFileCheck) -- what a run killed
// while it wrote the work file leaves.
struct ComparedWorkFile {
  std::optional<host::FileState> state;
  bool beginning = false;
};

// What the pass knows of a file when it asks the installation's rules.
struct PassFacts {
  // An include read so far stands below an earlier run's wrap.
  bool holdswrap = false;
  // The whole file has been read: holdswrap is final.
  bool complete = false;
  // The input, open: its bytes as they are on disk.
  const host::TextStream* input = nullptr;
  // Where a decision asked for it (checkworkfile), once the whole file has
  // been read: the work file found, compared.
  std::optional<ComparedWorkFile> workfile = std::nullopt;
  // The work file could not be made (with -l: could not be) for its name,
  // longer than its folder takes.
  bool worknametoolong = false;
};

// The installation's rules, handed in by the driver: asked at a file's first
// replacement and, while the answer is kUndecided, again at the first include
// found below an earlier wrap, or else at the end of the file.
using InstallRule = std::function<InstallDecision(const std::string& infile, const PassFacts& facts)>;
