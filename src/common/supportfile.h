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

// Opens a support file: ".TXT" is added to a name without an extension; a
// bare name missing here is looked for beside the program (the drive and
// directory of `program`). `name` is left holding the name last tried. When
// nothing opens, the failure is `message` with that name shown in it.
Result<std::unique_ptr<host::TextStream>> OpenSupportFile(std::string& name, const char* message,
                                                          const host::PathParts& program);
