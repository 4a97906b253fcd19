#pragma once
// Aiming's feature system. The aim object's own records (AimObject, AimPreset, AimRef) are with the
// other combat records; the behaviour is in aim_logic.h (the aim ray), aim_mech_logic.h (turning
// the body to a battle point), aim_cockpit_rotate_logic.h (turning the cockpit) and
// aim_weapons_logic.h (the weapons following the aim).
#include "combat/combat_records.h"

namespace game {

struct AimSettings : platform::Asset {
    static void Describe(platform::TypeBuilder<AimSettings>&) {}
};

struct AimData {
    platform::Ref<game::AimObject> AimObject; // set in the scene; code only reads it
    platform::Ref<platform::Object> CocpitObject;
    static void Describe(platform::TypeBuilder<AimData>& t);
};

class AimSystem : public System<AimSystem, AimSettings, AimData, AimEvents> {
  public:
    static void Describe(platform::TypeBuilder<AimSystem>& t) { DescribeSystem(t); }
};

} // namespace game
