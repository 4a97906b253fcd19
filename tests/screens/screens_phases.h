/*
 * Moves one ScreensWorld along by pressing real buttons and raising mech events. Each phase relies
 * on the state left by the one before, so the list must be run from its start, in order, on a
 * world that has not been started. The callers step the world after each phase; a phase steps it
 * itself only where its next action needs the result.
 */
#pragma once
// Drives a ScreensWorld through the phases a player sees, one call each.
#include "screens_world.h"

#include <functional>
#include <string>
#include <vector>

namespace screens_test {

struct Phase {
    std::string name;
    std::function<void(ScreensWorld&)> enter; // from the phase before
};

inline void ShowAllHints(ScreensWorld& w) {
    if (LevelProgressUIView* v = w.View<LevelProgressUISystem>())
        for (auto* panel : {&v->PanelTutorMove, &v->PanelTutorBattleMode, &v->PanelTutorFire})
            if (*panel) (*panel)->SetActive(true);
}

inline PausePanel* PauseOf(ScreensWorld& w) {
    LevelProgressUIView* v = w.View<LevelProgressUISystem>();
    return v ? v->object().GetComponent<PausePanel>() : nullptr;
}

// start page → playing (walk hint) → battle hint → fire hint → paused → asked to restart → fail → start page with sound and
// vibration off → playing → complete.
inline std::vector<Phase> PlayerPhases() {
    // Captured by value in the phases below, because the returned list outlives this local.
    auto status = [](MechStatus s) { MechSystem::Raise().SetMechStatus(s); };
    return {
        {"start_page", [](ScreensWorld& w) { w.StartUp(); }},
        {"playing", [](ScreensWorld& w) { ScreensWorld::Press(w.View<LevelStartUISystem>()->ButtonStart); }},
        {"hint_battle",
         [status](ScreensWorld& w) {
             MechSystem::Raise().WalkStart();
             MechSystem::Raise().WalkStop();
             status(MechStatus::DetectEnemy);
         }},
        {"hint_fire", [status](ScreensWorld&) { status(MechStatus::Battle); }},
        {"paused", [](ScreensWorld& w) { ScreensWorld::Press(PauseOf(w)->ButtonPause); }},
        {"restart_confirm", [](ScreensWorld& w) { ScreensWorld::Press(PauseOf(w)->ButtonRestart); }},
        {"level_fail", [status](ScreensWorld&) { status(MechStatus::BattleFail); }},
        {"start_page_muted",
         [](ScreensWorld& w) {
             ScreensWorld::Press(w.View<LevelFailUISystem>()->ButtonReplay);
             // Lets the replay finish, so that the settings panel of the new start page is there
             // to be pressed.
             w.world.Step();
             ScreensWorld::Press(w.Setup()->buttonSound);
             ScreensWorld::Press(w.Setup()->buttonVibration);
         }},
        {"level_complete",
         [status](ScreensWorld& w) {
             ScreensWorld::Press(w.View<LevelStartUISystem>()->ButtonStart);
             w.world.Step();
             status(MechStatus::PathEnd);
             // 1.2 s is 36 frames, enough to pass the one-second wait between PathEnd and the
             // complete screen.
             w.Seconds(1.2f);
         }},
    };
}

} // namespace screens_test
