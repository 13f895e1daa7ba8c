// The files of a run: every match of each specification, listed before any
// file is touched, and the folders the search read.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/options.h"
#include "common/report.h"
#include "host/context.h"
#include "host/fileops.h"
#include "host/folder.h"
#include "host/path.h"
#include "rewrite/infile.h"

// One file of the run: the specification it was found by, its drive and
// directory as on disk, that directory held open, and its path below it.
struct ListedFile {
  // Shared by the files of one specification, not copied for each.
  std::shared_ptr<const host::PathParts> spec;
  std::shared_ptr<const host::TopFolder> top;
  std::string found_path;
  // What the entry was when the listing looked at it; nothing: not known.
  std::optional<host::EntryKind> kind;
  // Which file on disk it was then (a symbolic link itself), and for a
  // link, which file it led to; nothing: not known.
  std::optional<host::FileIdentity> identity;
  std::optional<host::FileIdentity> target;

  std::string Path() const { return spec->drive + spec->dir + found_path; }
};

struct FileList {
  std::vector<ListedFile> files;
  // With -r, the folders the searches read, each once, in their order: where
  // a quoted include may name the project's own header.
  std::vector<VisitedFolder> visited;
};

// The matches of every specification in turn, complete before any file is
// touched, so work files and backups this run makes never join it. A file
// that several specifications list, however they spell it (the same file on
// disk), keeps its first place and path. A specification that matches
// nothing is only a warning while another one matches; where none does, the
// last one is the failure.
Result<FileList> ListFiles(host::Context& context, const Reporter& report,
                           const std::vector<std::string>& specifications, const Options& options);

// A directory of the searched tree, `below` the specification's directory,
// as the header lines show paths: without a trailing separator, the current
// directory as ".".
std::string ShownDirectory(const host::PathParts& spec, const std::string& below);

// The specification's directory with its letters as spelled on disk, where
// only letter case tells the two apart: every file operation then finds the
// directory at once ('SUB/*.C' with Sub on disk), and every message, being
// upper-cased, reads the same. As given where no such directory is found.
std::string DirectoryAsOnDisk(const host::PathParts& spec);
