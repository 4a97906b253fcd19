/*
 * Publishes the cockpit records' fields by name, relays the weapon-change clip's swap moment and
 * writes the target counter. Each Describe pairs a name with a member, so a member added to a
 * record needs its own entry there. AnimEvent only raises an event; the weapon selection logic
 * subscribes to it and changes the models. SetTargetCounter finds its label through the current
 * cockpit and its interior.
 */
#include "cockpit/cockpit_records.h"

#include "combat/combat_records.h"
#include "platform/anim/animator.h"
#include "platform/app/optional_reference.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"

namespace game {

void CockpitPreset::Describe(platform::TypeBuilder<CockpitPreset>& t) {
    t.Field("Name", &CockpitPreset::Name);
    t.Field("Icon", &CockpitPreset::Icon);
    t.Field("TemplateModel", &CockpitPreset::TemplateModel);
    t.Field("TemplateInner", &CockpitPreset::TemplateInner);
    t.Field("SoundBattleReady", &CockpitPreset::SoundBattleReady);
    t.Field("SoundPanels", &CockpitPreset::SoundPanels);
    t.Field("SoundRotatePanel", &CockpitPreset::SoundRotatePanel);
    // The two LookAt angles are signed and may lie either side of zero, while the two Delta values
    // are reaches to either side and so start at zero.
    t.Field("SpeedRotateCockpit", &CockpitPreset::SpeedRotateCockpit).Range(0, 360);
    t.Field("LookAtBattle", &CockpitPreset::LookAtBattle).Range(-90, 90);
    t.Field("LookAtWalk", &CockpitPreset::LookAtWalk).Range(-90, 90);
    t.Field("DeltaHorizontally", &CockpitPreset::DeltaHorizontally).Range(0, 180);
    t.Field("DeltaVertically", &CockpitPreset::DeltaVertically).Range(0, 90);
}

void CockpitRef::Describe(platform::TypeBuilder<CockpitRef>& t) {
    t.Field("Body", &CockpitRef::Body);
    t.Field("Backpack", &CockpitRef::Backpack);
    t.Field("WeaponLeft", &CockpitRef::WeaponLeft);
    t.Field("WeaponRight", &CockpitRef::WeaponRight);
    t.Field("WeaponTop", &CockpitRef::WeaponTop);
    t.Field("PlayerHead", &CockpitRef::PlayerHead);
    t.Field("PanelMove", &CockpitRef::PanelMove);
    t.Field("PanelBattle", &CockpitRef::PanelBattle);
    t.Field("LabelAmountTargets", &CockpitRef::LabelAmountTargets);
    t.Field("ProgressHealth", &CockpitRef::ProgressHealth);
    t.Field("ButtonMove", &CockpitRef::ButtonMove);
    t.Field("AnimController", &CockpitRef::AnimController);
    t.Field("DiceRoot", &CockpitRef::DiceRoot);
    t.Field("HeadRoot", &CockpitRef::HeadRoot);
    t.Field("WeaponRefs", &CockpitRef::WeaponRefs);
    t.Operation("AnimEvent", &CockpitRef::AnimEvent);
}

// SetWeapon sets the "Change weapon" trigger, the clip plays and calls this at its swap frame, and
// the event ends in CockpitSetWeaponLogic::ChangeModelWeapon.
void CockpitRef::AnimEvent() {
    CockpitSystem::Raise().ChangeModelWeapon();
}

void CockpitWeaponRef::Describe(platform::TypeBuilder<CockpitWeaponRef>& t) {
    t.Field("Weapon", &CockpitWeaponRef::Weapon);
    t.Field("ProgressFill", &CockpitWeaponRef::ProgressFill);
    t.Field("PanelSelect", &CockpitWeaponRef::PanelSelect);
    t.Field("PanelReload", &CockpitWeaponRef::PanelReload);
}

void CockpitObject::Describe(platform::TypeBuilder<CockpitObject>& t) {
    // Alone in being marked required: RefInner may be empty, so code that goes through it tests it
    // first.
    t.Field("Preset", &CockpitObject::Preset).Required();
    t.Field("RefModel", &CockpitObject::RefModel);
    t.Field("RefInner", &CockpitObject::RefInner);
}

void CockpitData::Describe(platform::TypeBuilder<CockpitData>& t) {
    t.Field("CurrentCockpit", &CockpitData::CurrentCockpit);
}

// With 2 alive of 5 the label reads "2 / 5". The inner test comes before Present, which takes
// inner as the label's owner: a missing interior ends quietly here, and only a missing label
// reaches that check.
void SetTargetCounter(int alive, int total) {
    CockpitObject* cockpit = CockpitSystem::Data().CurrentCockpit.Get();
    CockpitRef* inner = cockpit ? cockpit->RefInner.Get() : nullptr;
    if (platform::TextLabel3D* label = inner ? inner->LabelAmountTargets.Get() : nullptr;
        inner && platform::Present(label, inner, "LabelAmountTargets"))
        label->text = std::to_string(alive) + " / " + std::to_string(total);
}

} // namespace game
