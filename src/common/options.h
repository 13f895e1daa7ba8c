// The options of a run, as the command line gives them; read only after.
#pragma once

#include <cstdint>

struct Options {
  bool IgnoreCase = false;
  std::int16_t Depth = 0;
  bool NoWrapCheck = false;
  bool ListOnly = false;
  bool Recurse = false;
  // -b: backups and work files keep the whole name (foo.c.bak).
  bool WholeName = false;
  // -u: each file that holds a wrap is restored from the backup that proves
  // to be its original, in place of a conversion.
  bool Undo = false;
};
