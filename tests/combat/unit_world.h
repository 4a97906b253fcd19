#pragma once
// A small battlefield built in code for the units' tests: the units, mech, sound and vibration
// systems, the units' three logic components, a ground box, and units assembled part by part. Every
// event the units raise is recorded in order. Frames last 1/30 s; physics is the real engine.
#include "audio/sound_feature.h"
#include "audio/vibration_feature.h"
#include "combat/ragdoll.h"
#include "combat/units_logic.h"
#include "combat/units_move_logic.h"
#include "combat/units_weapon_logic.h"
#include "mech/mech_feature.h"
#include "platform/physics/physics_components.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Tests name only the parts they need: `{.health = 10, .weapon = true}`.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace unit_test {

using namespace game;
using platform::Distance;
using platform::Length;
using platform::Normalize;
using platform::Object;
using platform::Vec3;

// What a unit is made of; every optional part is left out unless asked for.
struct UnitParts {
    Vec3 position{0};
    float health = 100;
    float presetHealth = 100;
    float speedMove = 0;
    float fireDuration = 2;
    float damage = 5;
    VibrationEnum vibration = VibrationEnum::None;
    bool healthBar = true;
    bool weapon = false;
    bool weaponActive = false;
    bool turret = false;
    bool idleRun = false;
    bool fx = true;
    std::vector<Vec3> wreckPieces; // local positions of 1 kg wreck bodies (unit colliders)
};

class UnitWorld {
  public:
    UnitWorld();

    UnitObject* AddUnit(const std::string& name, const UnitParts& p);

    // A bullet whose preset does `damage`, resting where it hit.
    BulletObject* Bullet(float damage, Vec3 hitPoint);

    void Targets(const std::vector<UnitObject*>& units) {
        auto& targets = MechSystem::Data().targetUnits;
        targets.clear();
        for (UnitObject* u : units)
            targets.emplace_back(u);
    }
    void Status(MechStatus s) {
        mech->MechStatus = s;
        MechSystem::Raise().MechStatusChanged(s);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            scene.Step(0);
    }
    int CountNamed(const std::string& name) const {
        int n = 0;
        scene.Walk(true, [&](Object& o) {
            n += o.name() == name && !o.destroyMarked();
            return true;
        });
        return n;
    }

    platform::Scene scene;
    MechObject* mech = nullptr;
    UnitsLogic* unitsLogic = nullptr;
    UnitsWeaponLogic* weaponLogic = nullptr;
    std::shared_ptr<platform::Template> fxTemplate;
    std::vector<std::shared_ptr<UnitPreset>> presets;
    std::vector<std::shared_ptr<BulletPreset>> bulletPresets;
    std::vector<std::string> log; // UnitDie, Sound and Vibration, in the order raised
    std::vector<float> damage;    // every MechDamage
    std::vector<Vec3> soundPoints; // where each sound heard from the world was played
    std::function<void(UnitObject&)> onDie;
};

} // namespace unit_test
