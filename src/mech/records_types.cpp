/*
 * Registers the record types of the cockpit, its UI, bullets, weapons, units, aiming and the mech
 * with the type system. It holds data types and systems only; the mech's logic components have
 * their own list in RegisterMechTypes.
 */
#include "mech/records_types.h"

#include "cockpit/cockpit_records.h"
#include "cockpit/cockpit_ui_feature.h"
#include "combat/combat_records.h"
#include "mech/mech_feature.h"

namespace game {

// The list is kept by hand and grouped by feature, for the most part with presets and refs ahead
// of the objects, settings and systems. A record added to one of the included headers is not
// picked up until it gets a line here.
void RegisterRecordTypes() {
    platform::TypeOf<CockpitPreset>();
    platform::TypeOf<CockpitRef>();
    platform::TypeOf<CockpitWeaponRef>();
    platform::TypeOf<CockpitObject>();
    platform::TypeOf<CockpitSettings>();
    platform::TypeOf<CockpitData>();
    platform::TypeOf<CockpitSystem>();
    platform::TypeOf<CockpitUIView>();
    platform::TypeOf<CockpitUIPreset>();
    platform::TypeOf<CockpitUIObject>();
    platform::TypeOf<CockpitUISettings>();
    platform::TypeOf<CockpitUIData>();
    platform::TypeOf<CockpitUISystem>();
    platform::TypeOf<BulletPreset>();
    platform::TypeOf<BulletRef>();
    platform::TypeOf<BulletObject>();
    platform::TypeOf<BulletsSettings>();
    platform::TypeOf<BulletsSystem>();
    platform::TypeOf<WeaponPreset>();
    platform::TypeOf<WeaponRef>();
    platform::TypeOf<WeaponObject>();
    platform::TypeOf<WeaponsSettings>();
    platform::TypeOf<WeaponsSystem>();
    platform::TypeOf<UnitPreset>();
    platform::TypeOf<UnitRef>();
    platform::TypeOf<UnitObject>();
    platform::TypeOf<UnitsSettings>();
    platform::TypeOf<UnitsSystem>();
    platform::TypeOf<AimPreset>();
    platform::TypeOf<AimRef>();
    platform::TypeOf<AimObject>();
    platform::TypeOf<MechPreset>();
    platform::TypeOf<MechRef>();
    platform::TypeOf<MechObject>();
    platform::TypeOf<MechSettings>();
    platform::TypeOf<MechSystem>();
}

} // namespace game
