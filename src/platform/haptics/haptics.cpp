/*
 * Keeps the one installed haptics backend in a function-local static that is never null, which is
 * why Haptics() can dereference it unchecked.
 */
#include "platform/haptics/haptics.h"

#include <utility>

namespace platform {
namespace {

class SilentHaptics final : public HapticsBackend {
  public:
    void PlayImpact(HapticImpact) override {}
    bool HasVibrator() const override { return false; }
};

std::shared_ptr<HapticsBackend>& Installed() {
    static std::shared_ptr<HapticsBackend> backend = std::make_shared<SilentHaptics>();
    return backend;
}

} // namespace

std::shared_ptr<HapticsBackend> InstallHaptics(std::shared_ptr<HapticsBackend> backend) {
    if (!backend) backend = std::make_shared<SilentHaptics>();
    // The previous backend goes back to the caller; a reference taken from Haptics() earlier lasts
    // only while someone still owns that backend.
    return std::exchange(Installed(), std::move(backend));
}

HapticsBackend& Haptics() {
    return *Installed();
}

HapticsRecorder::HapticsRecorder(std::function<double()> clock) : _clock(std::move(clock)) {}

void HapticsRecorder::PlayImpact(HapticImpact impact) {
    _played.push_back({impact, _clock ? _clock() : 0.0});
}

} // namespace platform
