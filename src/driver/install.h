// Installing one file's result: the input kept as NAME.bak and the work file
// put in its place, or the work file discarded.
#pragma once

#include <string>

#include "driver/totals.h"

// NAME.bak beside the input: drive, directory and name of `path`, then ".bak".
std::string BackupPath(const std::string& path);

// Installs or discards the work file and prints the file's summary line, once
// the outcome is certain. In list-only mode there is no work file to handle.
// Ends the run where the result cannot be installed.
FileOutcome RenameFiles(const std::string& infile, const std::string& outfile);
