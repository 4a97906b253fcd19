#pragma once
// The heaviest battle of the shipped levels, found and started in a running "Game" scene: the level
// whose battle point gathers the most units, the mech placed at that point's edge so that detection
// takes it, the battle started, a press held outside the UI so that the guns spin up and fire.
// Shared by the benches that run that battle with and without drawing; `step` runs whole frames of
// the caller's loop (scene step, and the swap where there is a window).
#include "combat/combat_records.h"
#include "core/game_feature.h"
#include "core/level_feature.h"
#include "mech/mech_feature.h"
#include "platform/input/input_module.h"

#include <functional>
#include <vector>

namespace bench {

using StepFrames = std::function<void(int frames)>;

// 2.2 s at 60 frames per second: every gun fires and every unit has started its return fire.
constexpr int FramesToFullFire = 132;

struct HeaviestBattle {
    int32_t level = 0;
    size_t pointIndex = 0; // among the level's battle points in hierarchy order
    size_t units = 0;
};

inline void LoadLevel(int32_t number, const StepFrames& step) {
    game::LevelSystem::Data().levelNumber = number;
    game::MechSystem::Data().MechObject.Get()->MechStatus = game::MechStatus::None;
    game::GameSystem::Raise().GameLevelLoad();
    step(1); // the old level's destruction takes effect
}

inline HeaviestBattle FindHeaviestBattle(platform::Scene& scene, const StepFrames& step) {
    HeaviestBattle best;
    for (int32_t level = 1; level <= 5; ++level) {
        LoadLevel(level, step);
        std::vector<game::LevelPointBattleRef*> points = scene.FindAll<game::LevelPointBattleRef>();
        for (size_t i = 0; i < points.size(); ++i) {
            auto units = game::UnitsSystem::Raise().FindNearUnits(points[i]->transform().position(),
                                                                  points[i]->Radius());
            size_t n = units ? units->size() : 0;
            if (n > best.units) best = {level, i, n};
        }
    }
    return best;
}

inline void HoldTrigger(platform::Scene& scene, bool down) {
    scene.Module<platform::InputModule>().input().PushPointer(
        down ? platform::PointerPhase::Down : platform::PointerPhase::Up, {0.5f, 0.75f});
}

// Loads the level, starts it as the start screen's button does (the in-level screens replace the
// start page), stands the mech at the point's edge, starts the battle with the trigger held and runs
// FramesToFullFire frames. False when the battle did not start or has already ended.
inline bool StartBattle(platform::Scene& scene, const HeaviestBattle& heaviest, const StepFrames& step) {
    LoadLevel(heaviest.level, step);
    game::GameSystem::Raise().GameLevelStart();
    std::vector<game::LevelPointBattleRef*> points = scene.FindAll<game::LevelPointBattleRef>();
    if (heaviest.pointIndex >= points.size()) return false;
    game::LevelPointBattleRef& point = *points[heaviest.pointIndex];
    game::MechObject& mech = *game::MechSystem::Data().MechObject.Get();
    platform::Vec3 centre = point.transform().position();
    platform::Vec3 from = mech.transform().position() - centre;
    from.y = 0;
    mech.transform().SetPosition(centre + platform::Normalize(from) * (point.Radius() * 0.95f));
    mech.Health = 1e9f; // the benches measure the battle, not how long the mech lasts
    step(1);            // detection, then aiming
    if (mech.MechStatus != game::MechStatus::Aim) return false;
    game::MechSystem::Raise().SetMechStatus(game::MechStatus::Battle);
    HoldTrigger(scene, true);
    step(FramesToFullFire);
    return mech.MechStatus == game::MechStatus::Battle;
}

} // namespace bench
