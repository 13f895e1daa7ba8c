// The wrapper text file: the lines written in place of each converted
// include, with the date and time of the run filled in at load.
#pragma once

#include <cstddef>
#include <string>

#include "common/runstate.h"

// Fills wrappertext, UnixNameLine, currentdate and currenttime; returns the
// number of wrapper lines.
int ReadWrapperFile(std::string& filename);

// Wrapper line `slot` as written for `entry`: every macro filled in.
std::string ExpandWrapperLine(std::size_t slot, const Convert& entry);

void GetDate();
void GetTime();
