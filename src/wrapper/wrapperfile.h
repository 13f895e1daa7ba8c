// The wrapper text file: the lines written in place of each converted
// include, with the date and time of the run filled in at load.
#pragma once

#include <string>

// Fills wrappertext, UnixNameLine, currentdate and currenttime; returns the
// number of wrapper lines.
int ReadWrapperFile(std::string& filename);

void GetDate();
void GetTime();
