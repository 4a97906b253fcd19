#pragma once
// Haptic feedback by strength: dropped while vibration is off or within delayNextVibration of the
// previous one, otherwise one of the platform's three impact patterns.
#include "core/events.h"
#include "core/system.h"

#include <optional>
#include <string>

namespace platform {
enum class HapticImpact;
}

namespace game {

struct VibrationSettings : platform::Asset {
    std::string StoreName = "vibration"; // key of the stored volume
    float Volume = 1;                    // what switching vibration on restores
    float delayNextVibration = 0.2f;     // seconds between two vibrations at least
    static void Describe(platform::TypeBuilder<VibrationSettings>& t);
};

struct VibrationData {
    float CurrentVibrationVolume = 0; // 0 is off; anything else on
    static void Describe(platform::TypeBuilder<VibrationData>& t);
};

// Editor content: the vibration meant for the destruction of one kind of unit. Nothing reads it.
struct VibrationPreset : platform::Asset {
    VibrationEnum UnitDie = VibrationEnum::None;
    static void Describe(platform::TypeBuilder<VibrationPreset>& t);
};

class VibrationSystem : public System<VibrationSystem, VibrationSettings, VibrationData, VibrationEvents> {
  public:
    static void Describe(platform::TypeBuilder<VibrationSystem>& t) { DescribeSystem(t); }
};

// The pattern for a strength: light, medium or heavy; nothing for None and unknown values.
std::optional<platform::HapticImpact> ImpactFor(VibrationEnum type);

class VibrationLogic : public platform::Component {
  public:
    void OnCreate() override;
    void VibrationOn();
    void VibrationOff();
    void VibrationPlay(VibrationEnum type);
    static void Describe(platform::TypeBuilder<VibrationLogic>& t);

  private:
    float _timeNextVibration = 0; // game clock, seconds
};

// Owner of the stored volume (VibrationStore under VibrationSettings.StoreName).
class VibrationStoreLogic : public platform::Component {
  public:
    void OnCreate() override;
    void InitDefaultSettings();
    void LoadStoreData();
    void SaveStoreData();
    static void Describe(platform::TypeBuilder<VibrationStoreLogic>&) {}
};

} // namespace game
