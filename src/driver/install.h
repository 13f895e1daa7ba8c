// Installing one file's result: the input kept as NAME.bak and the work file
// put in its place, or the work file discarded.
#pragma once

#include <string>

// NAME.bak beside the input: drive, directory and name of `path`, then ".bak".
std::string BackupPath(const std::string& path);

// Prints the file's summary line and installs or discards the work file.
void RenameFiles(const std::string& infile, const std::string& outfile);
