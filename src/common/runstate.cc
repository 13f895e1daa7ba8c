/*
 * Holds the single shared RunState; resetting assigns a default-constructed one.
 */
#include "common/runstate.h"

RunState run;

void ResetRunState() { run = RunState(); }
