#pragma once
// The mech world of spine_world.h with everything a battle needs: the units, cockpit, aim, weapons
// and joystick systems, a cockpit in the mech with its head, target counter and health bar, an aim
// object, the battle, damage and aiming logic, and stand-in units answering FindNearUnits as the
// units feature does (live units within the distance, the distance itself included). Frames last
// 1/30 s; the joystick is set by the test.
#include "mech/spine_world.h"

#include "cockpit/cockpit_records.h"
#include "combat/aim_cockpit_rotate_logic.h"
#include "combat/aim_feature.h"
#include "combat/aim_logic.h"
#include "combat/aim_mech_logic.h"
#include "combat/aim_weapons_logic.h"
#include "combat/joystick_feature.h"
#include "mech/mech_battle_fail_logic.h"
#include "mech/mech_battle_logic.h"
#include "mech/mech_damage_logic.h"
#include "mech/mech_detect_enemy_logic.h"
#include "platform/anim/animator_controller.h"
#include "platform/physics/physics_components.h"
#include "platform/anim/animator.h"
#include "platform/render/render_components.h"

namespace battle_test {

using namespace spine_test;
using platform::Vec3;

class BattleWorld : public World {
  public:
    explicit BattleWorld(WorldOptions options = WithoutGameLogic());

    // A stand-in unit at `position`; SpeedMove 0 is a stationary one.
    UnitObject* AddUnit(Vec3 position, float speedMove = 0, bool withHangar = false);

    // A hangar door's controller: the bool "Open" and one still state.
    platform::AssetRef<platform::AnimatorController> HangarController();

    // What the units feature does when a unit's health runs out.
    void Kill(UnitObject* unit);

    void Load(int32_t levelNumber = 1);

    // The joystick's output as the cockpit rotation reads it.
    void Joystick(bool pressed, Vec3 direct = {0, 0, 0});

    UnitsSystem* units = nullptr;
    std::shared_ptr<UnitsSettings> unitsSettings;
    std::shared_ptr<CockpitPreset> cockpitPreset;
    CockpitObject* cockpit = nullptr;
    CockpitRef* inner = nullptr;
    platform::Object* head = nullptr;
    platform::TextLabel3D* label = nullptr;
    platform::Object* healthBar = nullptr;
    std::shared_ptr<AimPreset> aimPreset;
    AimObject* aim = nullptr;
    AimRef* aimRef = nullptr;
    platform::Object* aimPivot = nullptr;
    platform::Object* aimTarget = nullptr;
    std::vector<std::shared_ptr<UnitPreset>> unitPresets;
    std::shared_ptr<platform::AnimatorController> hangarController;
    int findNearUnitsCalls = 0;
};

} // namespace battle_test
