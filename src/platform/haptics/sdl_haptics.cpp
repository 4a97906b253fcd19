#include "platform/haptics/haptics.h"

#include <SDL.h>

namespace platform {
namespace {

struct RumblePattern {
    float strength; // 0..1 of the motor's full force
    Uint32 lengthMs;
};

// Short taps: a phone's impact feedback is felt as a click, not a buzz. Heavier impacts push both
// force and length, since small vibrators barely vary in force.
RumblePattern PatternFor(HapticImpact impact) {
    switch (impact) {
    case HapticImpact::Light:
        return {0.35f, 20};
    case HapticImpact::Medium:
        return {0.6f, 30};
    case HapticImpact::Heavy:
        return {1.0f, 45};
    }
    return {0.0f, 0};
}

class SdlHaptics final : public HapticsBackend {
  public:
    SdlHaptics() {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
        _subsystem = true;
        if (SDL_NumHaptics() < 1) return;
        _device = SDL_HapticOpen(0);
        if (_device &&
            (SDL_HapticRumbleSupported(_device) != SDL_TRUE || SDL_HapticRumbleInit(_device) != 0)) {
            SDL_HapticClose(_device);
            _device = nullptr;
        }
    }
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;
    ~SdlHaptics() override {
        if (_device) SDL_HapticClose(_device);
        if (_subsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }

    void PlayImpact(HapticImpact impact) override {
        if (!_device) return;
        const RumblePattern pattern = PatternFor(impact);
        // A failure (device gone mid-run) only loses the tap; nothing to report to the player.
        SDL_HapticRumblePlay(_device, pattern.strength, pattern.lengthMs);
    }

    bool HasVibrator() const override { return _device != nullptr; }

  private:
    SDL_Haptic* _device = nullptr;
    bool _subsystem = false;
};

} // namespace

std::shared_ptr<HapticsBackend> CreateSdlHaptics() {
    return std::make_shared<SdlHaptics>();
}

} // namespace platform
