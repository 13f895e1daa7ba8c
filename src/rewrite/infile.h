// The pass over one input file: copies it line by line into its work file,
// counting conditionals and handing include lines to ReplaceHeader.
#pragma once

#include <string>

// NAME.cnv beside the input: drive, directory and name of `path`, then ".cnv".
std::string WorkFilePath(const std::string& path);

void ProcessInfile(const std::string& filename);
void ProcessInfileLine(const std::string& line, long line_number);

// 1 when c may stand in a header name.
int IsFileName(char c);

// Writes the line to the work file exactly, or holds it back while there is
// none yet; ends the run when it fails.
void WriteOutputLine(const std::string& line);
// Makes the work file at the current file's first replacement, with what the
// pass has written before it (`lines_before` pieces of the input). Nothing in
// list-only mode or once the file is open.
void OpenWorkFile(long lines_before);

// Thrown by OpenWorkFile when the current file must be left as it is, after
// its warning; the run goes on with the next file.
struct FileLeftUnchanged {};

// Sizes the history ring to the wrapper text, every slot empty.
void ResetHistory(int slots);
void AddHistoryLine(const std::string& line);
