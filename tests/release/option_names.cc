// Prints every option of the program's option table as a user types it, one
// a line, for the test that holds the manual page to the table.
#include <cstdio>

#include "driver/cmdline.h"

int main() {
  for (const OptionSpec& option : OptionTable()) std::printf("%s\n", TypedName(option).c_str());
  return 0;
}
