// The pass over one input file: copies it line by line into its work file,
// counting conditionals and handing include lines to ReplaceHeader.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Asked at a file's first replacement: the warning of a rule that keeps the
// file as it is, or nothing. The installation's rules, handed in by the driver.
using LeftUnchangedRule = std::function<std::optional<std::string>(const std::string& infile)>;

void ProcessInfile(const std::string& filename, LeftUnchangedRule rule = {});
void ProcessInfileLine(std::string_view line, long line_number);

// 1 when c may stand in a header name: a letter, a digit, or one of the
// twenty other characters a DOS or UNIX path may hold. The name is the
// original's, though it tests one character, not a name.
int IsFileName(char c);

// Writes the line to the work file exactly, or holds it back while there is
// none yet; ends the run when it fails.
void WriteOutputLine(std::string_view line);
// At the current file's first replacement: decides whether a rule keeps the
// file as it is (run.leftunchanged), and if not makes the work file, with
// what the pass has written before it (`lines_before` pieces of the input).
// No work file in list-only mode or for a file kept as it is.
void OpenWorkFile(long lines_before);

// Sizes the history ring to the wrapper text, every slot empty.
void ResetHistory(int slots);
void AddHistoryLine(std::string_view line);
