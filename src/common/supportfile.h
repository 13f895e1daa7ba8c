// What the two support files, the conversion differences file and the
// wrapper text file, share: how each is found and opened, and how its lines
// are read.
#pragma once

#include <memory>
#include <string>

#include "common/failure.h"
#include "host/path.h"
#include "host/textstream.h"

// Both support files skip comment lines ('!' first) and empty lines.
bool IsSkippedLine(const std::string& line);

// Reads the next line of a support file, whole, counting it in
// `line_number`. A UTF-8 byte order mark at the start of the file, which
// Notepad writes, is no part of the text: it is dropped from the first line.
// False at the end of the file or after a read error.
bool GetSupportLine(host::TextStream& stream, std::string& line, int& line_number);

// What a support file's failures say, each with the file's shown name in
// it: where it does not open, and where it is saved as UTF-16.
struct SupportFileMessages {
  const char* cannot_open;
  const char* utf16;
};

// Opens a support file: ".TXT" is added to a name without an extension; a
// bare name missing here is looked for beside the program (the drive and
// directory of `program`). `name` is left holding the name last tried. When
// nothing opens, the failure is `messages.cannot_open` with that name shown
// in it. A file that begins with a UTF-16 byte order mark (Notepad's
// "Unicode", either byte order) is refused with `messages.utf16`: its text
// is two bytes a character, and which 8-bit text the user wants written
// into the sources (UTF-8 or the code page's) only the user can tell.
Result<std::unique_ptr<host::TextStream>> OpenSupportFile(std::string& name, const SupportFileMessages& messages,
                                                          const host::PathParts& program);
