// Every test program starts here: the engine's services run headless and silent unless the caller
// chose otherwise (a test run by hand under a desktop can still set SDL_VIDEODRIVER itself).
// Set here rather than through ctest so that the programs behave the same when run directly and so
// that the games the end-to-end tests start inherit it.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
