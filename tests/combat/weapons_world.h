#pragma once
// A small combat world built in code: the mech in a status of the test's choosing, the joystick's
// press, a cockpit whose panels list the weapons in order, the weapons with their flashes, fire points
// and animators, the bullets and their pool, sound, and box-shaped units and walls. Frames last 1/50 s.
//
// The cockpit's own selection logic is absent: a stand-in answers SetWeapon the way the cockpit does
// (the panel's weapon becomes the current, selected one and the only one whose object is active),
// and MarkWeapon by moving the mark alone.
#include "cockpit/cockpit_records.h"
#include "combat/bullets_logic.h"
#include "combat/bullets_pool_logic.h"
#include "combat/joystick_feature.h"
#include "combat/weapons_fire_logic.h"
#include "combat/weapons_reload_logic.h"
#include "combat/weapons_sound_logic.h"
#include "core/game_feature.h"
#include "mech/mech_feature.h"
#include "mech/spine_world.h"
#include "platform/assets/assets.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/anim/animator.h"

#include <memory>
#include <string>
#include <vector>

namespace weapons_test {

using namespace game;
using platform::Vec3;

constexpr float FrameDuration = 0.02f; // seconds: 50 frames a second

// A weapon preset's timing and load; every preset made from one fires the world's bullet with a
// one-sound-per-shot firing sound.
struct WeaponTuning {
    float TimeStart = 2, TimeStop = 2, FireInterval = 0.2f;
    int32_t Ammo = 100, TimeReload = 4;
};

using Tunings = std::vector<WeaponTuning>;

class CombatWorld {
  public:
    // One weapon per entry, listed in WeaponsData and in the cockpit's panels in this order, each
    // with its own preset; `current` is selected and the only one out. With `effects` a render module
    // without a renderer steps trails and particles (benchmarks of game logic leave it out).
    explicit CombatWorld(std::vector<WeaponTuning> weapons = {WeaponTuning{}}, std::size_t current = 0,
                         bool effects = true);

    platform::AssetRef<SoundPreset> Sound(const std::string& name, bool loop);

    // Default tuning, the test folder's look and hit effect.
    std::shared_ptr<BulletPreset> BulletPresetNamed(const std::string& name);

    WeaponObject* MakeWeapon(const WeaponTuning& tuning, platform::Object* parent, const std::string& name);

    // What the cockpit does on SetWeapon: the weapon becomes current and selected, and only weapons
    // of its kind are out (here: only itself).
    void Select(WeaponObject& w);

    // A unit at `position` with one box collider per entry of `colliderOffsets` (each a child).
    UnitObject* AddUnit(Vec3 position, std::vector<Vec3> colliderOffsets = {{0, 0, 0}},
                        Vec3 size = {1, 1, 1});
    // Ground, a wall: a collider that belongs to no unit.
    platform::Object* AddWall(Vec3 position, Vec3 size);

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            scene.Step(0);
    }
    // Frames until `done` holds (at most `limit`); how many were stepped.
    template <class Done> int StepUntil(Done done, int limit = 5000) {
        int n = 0;
        while (!done() && n < limit) {
            Step();
            ++n;
        }
        return n;
    }
    int frame() const { return scene.time().frameCount; }
    void Press(bool pressed) { JoystickSystem::Data().mousePressed = pressed; }
    std::vector<platform::Ref<BulletObject>>& activeBullets() {
        return BulletsSystem::Data().ListActiveBullets;
    }

    struct Shot {
        int frame;
        WeaponRef* weapon;
    };

    spine_test::TempFolder folder;
    platform::AssetDatabase db;
    platform::Scene scene;
    platform::AssetRef<platform::AnimatorController> animator;
    platform::AssetRef<SoundPreset> fireSound, hitSound;
    std::shared_ptr<BulletPreset> bullet;
    MechObject* mech = nullptr;
    std::vector<WeaponObject*> weapons;
    std::vector<CockpitWeaponRef*> panels;
    BulletsPoolLogic* pool = nullptr;

    std::vector<CockpitWeaponRef*> switches;
    std::vector<Shot> shots;
    std::vector<UnitObject*> damaged;
    int hitSounds = 0;
};

} // namespace weapons_test
