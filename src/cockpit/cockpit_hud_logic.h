#pragma once
// The cockpit's combat feedback, drawn on a canvas of its own under the screens: a hit on the mech
// flashes the screen edge it came from, shakes the pilot's view, sounds and vibrates; a hull below
// HitFeedback::CriticalFraction shows "HULL CRITICAL" and beeps (once when it drops that low and
// again on further hits); in battle the nearest moving unit within twice DistanceFail is marked on
// the screen (at the edge when out of view) and chirps faster as it closes; a bullet that damages
// a unit flashes a marker on the crosshair, larger and red for a kill.
#include "core/frame_order.h"
#include "mech/mech_feature.h"
#include "platform/ui/ui_components.h"

namespace platform {
class Camera; // only pointed at here
} // namespace platform

#include <array>

namespace game {

class CockpitHudLogic : public platform::Component {
  public:
    static constexpr int FrameOrder = frame_order::Hud;

    platform::AssetRef<SoundPreset> SoundImpact;      // every hit on the mech
    platform::AssetRef<SoundPreset> SoundHullWarning; // the critical hull's beeps
    platform::AssetRef<SoundPreset> SoundProximity;   // one chirp of the proximity warning
    VibrationEnum VibrationHit = VibrationEnum::LowShort;
    float FlashTime = 0.7f;   // seconds an edge flash takes to fade
    float ShakeReach = 0.02f; // units: the view's farthest offset at a hit (the cockpit moves, not the world)
    float ShakeTime = 0.3f;   // seconds
    float WarningRepeat = 1.5f;  // seconds: further hits sooner than this after the last beeps stay quiet
    float HitMarkerTime = 0.15f; // seconds
    float KillMarkerTime = 0.5f; // seconds
    float ChirpFar = 1.2f;       // seconds between chirps at twice DistanceFail ...
    float ChirpNear = 0.3f;      // ... and at DistanceFail

    void OnCreate() override;
    void OnLateFrame() override;
    void OnDestroy() override;
    void MechHit(platform::Vec3 source);
    void MechDamage(float damage);
    void UnitHit(UnitObject* unit);
    void MechStatusChanged(MechStatus status);
    void GameLevelReady();
    static void Describe(platform::TypeBuilder<CockpitHudLogic>& t);

    // Read by tests and the screenshots' reader: how strongly each edge (HitFeedback::Side order)
    // flashes now, 0 to 1.
    float EdgeFlash(int side) const { return _flash[std::size_t(side)]; }
    bool HullWarningShown() const;
    bool ProximityShown() const;
    bool HitMarkerShown() const;
    bool KillMarkerShown() const { return HitMarkerShown() && _kill; }

  private:
    void Build();
    void Clear();
    void UpdateFlash(float dt);
    void UpdateShake(float dt);
    void UpdateHitMarker(float dt, platform::Camera* camera, float scale);
    void UpdateHullWarning();
    void UpdateProximity(float dt, platform::Camera* camera, float scale);
    platform::Camera* ViewCamera() const;

    platform::Ref<platform::Canvas> _canvas;
    std::array<std::array<platform::Ref<platform::UIImage>, 3>, 4> _edges; // per side, outer to inner band
    std::array<float, 4> _flash{};
    platform::Ref<platform::UIRect> _hitMarker;
    std::array<platform::Ref<platform::UIImage>, 12> _hitDots;
    platform::Ref<platform::Object> _reticle; // the 3D crosshair, found on first use
    float _hitTimer = 0;
    bool _kill = false;
    platform::Ref<platform::UIText> _warning;
    float _lastWarning = -1e9f; // game time of the last beeps
    platform::Ref<platform::UIRect> _proximity;
    std::array<platform::Ref<platform::UIImage>, 4> _proximityFrame;
    platform::Ref<platform::UIText> _proximityLabel;
    float _chirpTimer = 0;
    bool _battle = false;
    platform::Ref<platform::Object> _shaken; // the camera's own object, offset while shaking
    platform::Vec3 _shakeRest{0};
    float _shake = 0; // seconds of shake left
};

} // namespace game
