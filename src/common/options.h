// The options of a run, as the command line gives them; read only after.
#pragma once

#include <cstdint>

struct Options {
  std::int16_t IgnoreCase = 0;
  std::int16_t Depth = 0;
  std::int16_t NoWrapCheck = 0;
  std::int16_t ListOnly = 0;
  std::int16_t Recurse = 0;
  // -b: backups and work files keep the whole name (foo.c.bak).
  std::int16_t WholeName = 0;
};
