#pragma once
// The battle world of mech/battle_world.h with the cockpit's own behaviour: an interior with its
// animator (a small controller with every parameter the cockpit sets and a weapon-change clip that
// calls AnimEvent at WeaponSwapTime), the hanging dice and the head joint away from the origin, panel
// sounds on the cockpit preset, and three weapons: a left and a right gun of one kind and a heavy
// gun of another, on two weapon panels. Frames last 1/30 s.
#include "cockpit/cockpit_logic.h"
#include "cockpit/cockpit_set_weapon_logic.h"
#include "mech/battle_world.h"
#include "platform/anim/animator.h"

#include <string>
#include <utility>
#include <vector>

namespace cockpit_test {

using namespace battle_test;
using platform::Vec3;

constexpr float WeaponSwapTime = 0.25f; // seconds into the weapon-change clip
constexpr Vec3 DiceRest{0.3f, 1.2f, 0.5f};
constexpr Vec3 HeadRest{0, 1.6f, -0.2f};

class CockpitWorld : public BattleWorld {
  public:
    explicit CockpitWorld(WorldOptions options = WithoutGameLogic()) : BattleWorld(std::move(options)) {
        folder.Write("cockpit/change_weapon.json", R"({"$type": "AnimationClip", "length": 0.5,
            "events": [{"time": )" + std::to_string(WeaponSwapTime) +
                                                       R"(, "operation": "AnimEvent"}]})");
        // Triggers other than "Change weapon" are never consumed here, so a test can read them back.
        folder.Write("cockpit/interior.json", R"({"$type": "AnimatorController",
            "parameters": [{"name": "Speed Move", "type": "Float"},
                {"name": "Battle button", "type": "Bool"}, {"name": "Panel health", "type": "Bool"},
                {"name": "Panel targets", "type": "Bool"}, {"name": "Show weapons", "type": "Bool"},
                {"name": "Battle", "type": "Trigger"}, {"name": "Move", "type": "Trigger"},
                {"name": "Change weapon", "type": "Trigger"}],
            "states": [
                {"name": "Panels", "transitions": [{"to": "Change Weapon",
                    "conditions": [{"parameter": "Change weapon", "mode": "True", "threshold": 0}]}]},
                {"name": "Change Weapon", "clip": "cockpit/change_weapon.json",
                    "transitions": [{"to": "Panels", "hasExitTime": true, "exitTime": 1}]}]})");
        std::string error;
        auto controller = db.Load<platform::AnimatorController>("cockpit/interior.json", &error);
        if (!controller) errors.push_back(error);

        platform::Object& interior = inner->object();
        animator = interior.AddComponent<platform::Animator>();
        animator->controller = controller;
        inner->AnimController = animator;
        dice = scene.CreateObject("Dice Root", &interior);
        dice->transform().SetLocalPosition(DiceRest);
        inner->DiceRoot = dice;
        headRoot = scene.CreateObject("Head Root", &interior);
        headRoot->transform().SetLocalPosition(HeadRest);
        inner->HeadRoot = headRoot;

        battleReady = Preset("battle ready");
        panelsUp = Preset("panels");
        rotatePanel = Preset("rotate panel");
        cockpitPreset->SoundBattleReady = battleReady;
        cockpitPreset->SoundPanels = panelsUp;
        cockpitPreset->SoundRotatePanel = rotatePanel;

        gunKind = WeaponKind("Rotary", "select rotary");
        heavyKind = WeaponKind("Heavy", "select heavy");
        gunLeft = Weapon("Rotary L", gunKind);
        gunRight = Weapon("Rotary R", gunKind);
        heavy = Weapon("Heavy Rotary", heavyKind);
        heavy->object().SetActive(false);
        gunPanel = Panel("Weapon Panel 1", gunLeft);
        heavyPanel = Panel("Weapon Panel 2", heavy);
        MechSystem::Data().CurrentWeapon = gunLeft; // the scene's first weapon, not yet marked

        SoundSystem::Events().PlaySoundPreset.Subscribe(
            [this](const SoundPreset* p) { played.push_back(p); });
        // Last, once everything they reach at creation is in place.
        platform::Object* logic = scene.CreateObject("Cockpit Logic");
        cockpitLogic = logic->AddComponent<CockpitLogic>();
        setWeaponLogic = logic->AddComponent<CockpitSetWeaponLogic>();
    }

    std::shared_ptr<WeaponPreset> WeaponKind(const std::string& name, const std::string& selectSound) {
        auto preset = std::make_shared<WeaponPreset>();
        preset->Name = name;
        preset->soundWeaponSet = Preset(selectSound);
        return preset;
    }
    WeaponObject* Weapon(const std::string& name, const std::shared_ptr<WeaponPreset>& kind) {
        platform::Object* o = scene.CreateObject(name, &mech->object());
        auto* weapon = o->AddComponent<WeaponObject>();
        weapon->Preset = kind;
        weapon->Ref = o->AddComponent<WeaponRef>(); // names the gun in a shot
        WeaponsSystem::Data().weapons.push_back(weapon);
        return weapon;
    }
    CockpitWeaponRef* Panel(const std::string& name, WeaponObject* weapon) {
        auto* panel = scene.CreateObject(name, &inner->object())->AddComponent<CockpitWeaponRef>();
        panel->Weapon = weapon;
        inner->WeaponRefs.push_back(panel);
        return panel;
    }

    // The sounds of the interior's own presets played since the last call, in order.
    std::vector<const SoundPreset*> TakeCockpitSounds() {
        std::vector<const SoundPreset*> out;
        for (const SoundPreset* p : played)
            if (p == battleReady.get() || p == panelsUp.get() || p == rotatePanel.get()) out.push_back(p);
        played.clear();
        return out;
    }
    std::vector<bool> WeaponsShown() const {
        return {gunLeft->object().activeSelf(), gunRight->object().activeSelf(),
                heavy->object().activeSelf()};
    }

    std::vector<std::string> errors;
    platform::Animator* animator = nullptr;
    platform::Object* dice = nullptr;
    platform::Object* headRoot = nullptr;
    platform::AssetRef<SoundPreset> battleReady, panelsUp, rotatePanel;
    std::shared_ptr<WeaponPreset> gunKind, heavyKind;
    WeaponObject *gunLeft = nullptr, *gunRight = nullptr, *heavy = nullptr;
    CockpitWeaponRef *gunPanel = nullptr, *heavyPanel = nullptr;
    CockpitLogic* cockpitLogic = nullptr;
    CockpitSetWeaponLogic* setWeaponLogic = nullptr;
    std::vector<const SoundPreset*> played;
};

} // namespace cockpit_test
