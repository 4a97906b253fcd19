#pragma once
// The cockpit's records and reference components. The interior is placed in the scene with the
// mech; the cockpit behaviour, the touch buttons, aiming, firing, damage and the battle logic all
// reach it through CockpitData::CurrentCockpit and its RefInner.
#include "audio/sound_feature.h"
#include "core/events.h"
#include "core/system.h"
#include "platform/anim/animator.h"
#include "platform/assets/template.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"

#include <string>
#include <vector>

namespace game {

struct WeaponObject;
struct CockpitWeaponRef;

struct CockpitPreset : platform::Asset {
    std::string Name;
    platform::AssetRef<platform::Asset> Icon;             // image
    platform::AssetRef<platform::Template> TemplateModel; // root carries a CockpitRef
    platform::AssetRef<platform::Template> TemplateInner; // root carries a CockpitRef
    platform::AssetRef<SoundPreset> SoundBattleReady;     // enemies detected
    platform::AssetRef<SoundPreset> SoundPanels;          // the battle panels come up
    platform::AssetRef<SoundPreset> SoundRotatePanel;     // the panels turn (move mode, battle, battle end)
    float SpeedRotateCockpit = 15;                        // turning speed of the cockpit while aiming
    float LookAtBattle = 45;                              // degrees
    float LookAtWalk = 35;                                // degrees
    float DeltaHorizontally = 30;                         // degrees either side of the battle direction
    float DeltaVertically = 10;                           // degrees up and down
    static void Describe(platform::TypeBuilder<CockpitPreset>& t);
};

// On the root of a cockpit model: the parts other features write into or hit-test. Transforms are
// held as their objects.
struct CockpitRef : platform::Component {
    platform::Ref<platform::Object> Body;
    platform::Ref<platform::Object> Backpack;
    platform::Ref<platform::Object> WeaponLeft;
    platform::Ref<platform::Object> WeaponRight;
    platform::Ref<platform::Object> WeaponTop;
    platform::Ref<platform::Object> PlayerHead; // the pilot's eye: the aim ray starts here
    platform::Ref<platform::Object> PanelMove;
    platform::Ref<platform::Object> PanelBattle;
    platform::Ref<platform::TextLabel3D> LabelAmountTargets; // "living / detected"
    platform::Ref<platform::Object> ProgressHealth;          // local x scale = health fraction
    platform::Ref<platform::Collider> ButtonMove;            // a touch ray hitting this walks the mech
    // Float "Speed Move"; booleans "Battle button", "Panel health", "Panel targets", "Show weapons";
    // triggers "Battle", "Move", "Change weapon".
    platform::Ref<platform::Animator> AnimController;
    platform::Ref<platform::Object> DiceRoot; // jolts on every status change
    platform::Ref<platform::Object> HeadRoot; // jolts on every status change
    // In cockpit order, which is also the order weapons are cycled in when one runs dry.
    std::vector<platform::Ref<CockpitWeaponRef>> WeaponRefs;

    // Called by the interior's weapon-change clip at the frame the weapon models swap.
    void AnimEvent();
    static void Describe(platform::TypeBuilder<CockpitRef>& t);
};

// On one weapon panel of the interior; the panel's collider is what a touch ray hits.
struct CockpitWeaponRef : platform::Component {
    platform::Ref<WeaponObject> Weapon;
    platform::Ref<platform::Object> ProgressFill; // local x scale = current ammunition / magazine
    platform::Ref<platform::Object> PanelSelect;  // shown while the weapon is selected
    platform::Ref<platform::Object> PanelReload;  // shown while the weapon reloads
    static void Describe(platform::TypeBuilder<CockpitWeaponRef>& t);
};

struct CockpitObject : platform::Component {
    platform::AssetRef<CockpitPreset> Preset;
    platform::Ref<CockpitRef> RefModel; // the outside model
    platform::Ref<CockpitRef> RefInner; // the interior: what every cockpit behaviour uses
    static void Describe(platform::TypeBuilder<CockpitObject>& t);
};

struct CockpitSettings : platform::Asset {
    static void Describe(platform::TypeBuilder<CockpitSettings>&) {}
};

struct CockpitData {
    platform::Ref<game::CockpitObject> CurrentCockpit; // set in the scene
    static void Describe(platform::TypeBuilder<CockpitData>& t);
};

class CockpitSystem : public System<CockpitSystem, CockpitSettings, CockpitData, CockpitEvents> {
  public:
    static void Describe(platform::TypeBuilder<CockpitSystem>& t) { DescribeSystem(t); }
};

// The target counter, "living / detected", in LabelAmountTargets of the current cockpit's interior:
// written in full when a battle point's units are detected (the cockpit) and with the living count on
// every unit death (the battle logic). Nothing when the cockpit has no interior or label.
void SetTargetCounter(int alive, int total);

} // namespace game
