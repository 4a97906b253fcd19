#pragma once
// Facts about the running application that game code may read or request: its version string and
// the frame rate it should aim for.
#include <string>

namespace platform {

struct Application {
    // The product version ("0.1.0"), from the build.
    static const std::string& Version();
    // Frames per second the real-time frame loop waits for; 0 (the default) runs as fast as the
    // display's vertical sync allows. Fixed-duration runs ignore it.
    static void SetTargetFrameRate(int framesPerSecond);
    static int TargetFrameRate();
};

} // namespace platform
