/*
 * Lists the fields of the mech's records for the reflection layer, each under its member's own
 * name. The one piece of running code is the static initializer at the end: it points the locator
 * for MechEvents at MechSystem::Raise, so code that knows only the locator can raise mech events.
 */
#include "mech/mech_feature.h"

#include "combat/combat_records.h"
#include "core/events_locator.h"
#include "platform/anim/animator.h"

namespace game {

void MechPreset::Describe(platform::TypeBuilder<MechPreset>& t) {
    t.Field("Name", &MechPreset::Name);
    t.Field("Icon", &MechPreset::Icon);
    t.Field("TemplateModel", &MechPreset::TemplateModel);
    t.Field("FootStep", &MechPreset::FootStep);
    t.Field("CockpitRotate", &MechPreset::CockpitRotate);
    // Same range as MechObject::Health, which StartMechLogic fills from this value; change the two
    // together.
    t.Field("Health", &MechPreset::Health).Range(0, 1000000);
    // MechMoveLogic multiplies this by 3 to get units per second, so the default of 10 walks at 30
    // and the limit of 100 at 300.
    t.Field("SpeedMove", &MechPreset::SpeedMove).Range(0, 100);
}

void MechRef::Describe(platform::TypeBuilder<MechRef>& t) {
    t.Field("AnimController", &MechRef::AnimController).Required();
    t.Field("Legs", &MechRef::Legs).Required();
    t.Field("CockpitRoot", &MechRef::CockpitRoot).Required();
}

// Only Preset is required. Ref may be absent, which is why the walking code tests it before it
// touches the animator.
void MechObject::Describe(platform::TypeBuilder<MechObject>& t) {
    t.Field("Preset", &MechObject::Preset).Required();
    t.Field("Ref", &MechObject::Ref);
    t.Field("CockpitObject", &MechObject::CockpitObject);
    t.Field("MechStatus", &MechObject::MechStatus);
    t.Field("Health", &MechObject::Health).Range(0, 1000000);
    t.Field("CurrentSpeed", &MechObject::CurrentSpeed);
    t.Field("CurrentTargetPoint", &MechObject::CurrentTargetPoint);
    t.Field("CurrentBattlePoint", &MechObject::CurrentBattlePoint);
}

void MechSettings::Describe(platform::TypeBuilder<MechSettings>& t) {
    t.Field("WarEnvironment", &MechSettings::WarEnvironment);
}

void MechData::Describe(platform::TypeBuilder<MechData>& t) {
    t.Field("MechObject", &MechData::MechObject);
    t.Field("CurrentWeapon", &MechData::CurrentWeapon);
    t.Field("TemplateLevel", &MechData::TemplateLevel);
    t.Field("CurrentLevel", &MechData::CurrentLevel);
    t.Field("StartPointMove", &MechData::StartPointMove);
    t.Field("targetUnits", &MechData::targetUnits);
}

namespace {
// The game core raises StartMechLogic without linking this library.
[[maybe_unused]] const bool mechEventsInstalled = (EventsLocator<MechEvents>::get = &MechSystem::Raise, true);
} // namespace

} // namespace game
