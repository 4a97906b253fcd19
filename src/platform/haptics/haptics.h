#pragma once
// Haptic feedback: three impact patterns played on the device's vibrator.
//
// One backend is installed at a time and reached through Haptics(). Until one is installed a silent
// backend answers, so callers never check. The SDL backend drives the first haptic device SDL finds
// (a phone's vibrator); on a machine without one it plays nothing. The recorder keeps what was
// played, with times from a clock the caller gives, for tests. Main thread only.

#include <functional>
#include <memory>
#include <vector>

namespace platform {

enum class HapticImpact { Light, Medium, Heavy };

class HapticsBackend {
  public:
    virtual ~HapticsBackend() = default;
    // Returns at once; the pattern plays on its own (tens of milliseconds).
    virtual void PlayImpact(HapticImpact impact) = 0;
    // False when impacts are silently dropped (no vibrator, or the silent backend).
    virtual bool HasVibrator() const = 0;
};

// Makes `backend` the one Haptics() returns and gives back the previous one; null installs the silent
// backend.
std::shared_ptr<HapticsBackend> InstallHaptics(std::shared_ptr<HapticsBackend> backend);
HapticsBackend& Haptics();

// The real backend. Opening it initialises SDL's haptic subsystem (reference-counted by SDL, so it
// coexists with the window's SDL_Init) and holds the device until destroyed.
std::shared_ptr<HapticsBackend> CreateSdlHaptics();

class HapticsRecorder final : public HapticsBackend {
  public:
    struct PlayedImpact {
        HapticImpact impact;
        double time; // whatever the clock returned, e.g. the game clock in seconds
        bool operator==(const PlayedImpact&) const = default;
    };

    // Without a clock every entry has time 0.
    explicit HapticsRecorder(std::function<double()> clock = {});

    void PlayImpact(HapticImpact impact) override;
    bool HasVibrator() const override { return true; }

    const std::vector<PlayedImpact>& Played() const { return _played; }
    void Clear() { _played.clear(); }

  private:
    std::function<double()> _clock;
    std::vector<PlayedImpact> _played;
};

} // namespace platform
