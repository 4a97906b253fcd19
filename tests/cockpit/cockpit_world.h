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
    explicit CockpitWorld(WorldOptions options = WithoutGameLogic());

    std::shared_ptr<WeaponPreset> WeaponKind(const std::string& name, const std::string& selectSound);
    WeaponObject* Weapon(const std::string& name, const std::shared_ptr<WeaponPreset>& kind);
    CockpitWeaponRef* Panel(const std::string& name, WeaponObject* weapon);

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
