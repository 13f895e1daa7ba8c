// The program-wide run state: everything the subsystems share for one run.
//
// Names are kept as the user typed them or as they are spelled on disk, so
// that the host finds the very file meant; they are upper-cased where they
// are shown on the console.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/options.h"

struct RunState {
  Options options;

  // The program's own path, and its split.
  std::string progname;
  std::string drive, dir, name, ext;

  std::string inputfile;  // the first specification
  std::string conversionfile = "XLATEHDR";
  std::string wrapperfile = "WRAPPER";
};

extern RunState run;

// Starts a fresh run.
void ResetRunState();
