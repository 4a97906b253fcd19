/*
 * Keeps the requested frame rate in one process-wide atomic, storing negative requests as 0, for
 * which the frame loop in App::Run never sleeps.
 */
#include "platform/app/application.h"

#include <algorithm>
#include <atomic>

namespace platform {

namespace {
std::atomic<int> g_targetFrameRate{0};
}

const std::string& Application::Version() {
    static const std::string version = IRONSTRIDE_VERSION;
    return version;
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    g_targetFrameRate = std::max(framesPerSecond, 0);
}

int Application::TargetFrameRate() {
    return g_targetFrameRate;
}

} // namespace platform
