// The replacement of one include line by the filled-in wrapper text.
#pragma once

#include <string>
#include <string_view>

// Writes what takes the include line's place in the work file and reports
// it. `offset` is just past the character that ended the header name;
// `quoted`: the name stands in double quotes.
void ReplaceHeader(std::string& header, std::string_view line, long line_number, std::size_t offset,
                   bool quoted = false);

// Writes the wrapper text filled in for a table entry of `run.convert`,
// expanded once per run.
struct Convert;
void WriteWrapperText(const Convert& entry);

// Writes the text that followed the header name, at its old column.
void GrabRemainingComments(std::string_view line, std::size_t offset);
