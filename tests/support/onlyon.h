// A unit test that holds on one host only says so in its own body, with the
// reason, rather than being left out by name in the build.
#pragma once

#include <gtest/gtest.h>

// Skips the test where the host is not Linux; `why` shows in its output.
#ifdef _WIN32
#define SKIP_UNLESS_LINUX(why) GTEST_SKIP() << "holds on Linux only: " << (why)
#else
#define SKIP_UNLESS_LINUX(why) static_cast<void>(why)
#endif
