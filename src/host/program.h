// The running program as the host sees it: its path, its arguments, its
// standard streams.
#pragma once

#include <string>
#include <vector>

namespace host {

// Full path of the running program as the host reports it; argv0 where the
// host cannot tell.
std::string ProgramPath(const char* argv0);

// The program's arguments, argv[0] first, with names as the program holds
// them: as given on Linux, in UTF-8 on Windows.
std::vector<std::string> Arguments(int argc, char** argv);

// Opens each of the standard descriptors 0, 1 and 2 that is closed on the
// null device, so that no file the run opens takes its number. A closed
// standard output can take no write: the report is lost, and the run ends
// saying so, as when its reader went away.
void OpenClosedStandardStreams();

// Has the memory allocator keep what a file's pass frees for the next file
// (its read and write buffers), where it would give it back to the system
// and take it again, page by page, for every file.
void KeepFreedMemory();

}  // namespace host
