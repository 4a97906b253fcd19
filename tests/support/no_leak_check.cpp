// Linked into sanitized test programs that draw through Mesa: its driver is unloaded before the
// leak check runs, so the driver's allocations cannot be told from ours there. Address and
// undefined-behaviour checks stay on, in the test program and in the games it starts.
#include <cstdlib>

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
[[maybe_unused]] const int childrenToo = setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
}
