/*
 * Turns game and mech events into show and hide requests for the individual screens. It holds no
 * record of what is up: each handler raises its fixed set of requests. A level start swaps the
 * start page for the cockpit and progress screens, the mech's status then picks the fail or
 * complete screen, and the next load clears them.
 */
#include "screens/ui_logic.h"

#include "cockpit/cockpit_ui_feature.h"
#include "core/game_feature.h"
#include "mech/mech_feature.h"
#include "screens/level_complete_ui.h"
#include "screens/level_fail_ui.h"
#include "screens/level_progress_ui.h"
#include "screens/level_start_ui.h"
#include "screens/setup_ui.h"

namespace game {

void UIPreset::Describe(platform::TypeBuilder<UIPreset>& t) {
    t.Field("Name", &UIPreset::Name);
    t.Field("Icon", &UIPreset::Icon);
    t.Field("Template", &UIPreset::Template);
}
void UIObject::Describe(platform::TypeBuilder<UIObject>& t) {
    t.Field("Preset", &UIObject::Preset);
    t.Field("Ref", &UIObject::Ref);
}
void UIData::Describe(platform::TypeBuilder<UIData>& t) {
    t.Field("listObjects", &UIData::listObjects);
}

void UILogic::OnCreate() {
    const GameEvents& game = GameSystem::Events();
    game.GameStartPage.Subscribe(this, &UILogic::GameStartPage);
    game.GameLevelStart.Subscribe(this, &UILogic::GameLevelStart);
    MechSystem::Events().MechStatusChanged.Subscribe(this, &UILogic::MechStatusChanged);
    game.GameLevelLoad.Subscribe(this, &UILogic::GameLevelLoad);
}

void UILogic::GameStartPage() {
    ShowStartPage();
}

// Static and free of instance state, so another flow can call it without a UILogic object.
void UILogic::ShowStartPage() {
    SetupUISystem::Raise().Show();
    LevelStartUISystem::Raise().Show();
}

void UILogic::GameLevelStart() {
    SetupUISystem::Raise().Hide();
    LevelStartUISystem::Raise().Hide();
    CockpitUISystem::Raise().Show();
    LevelProgressUISystem::Raise().Show();
}

void UILogic::GameLevelLoad() {
    HideLevelScreens();
}

// The three requests go out whichever screen is up, since a level may be left while running,
// completed or failed. The cockpit is not among them.
void UILogic::HideLevelScreens() {
    LevelProgressUISystem::Raise().Hide();
    LevelCompleteUISystem::Raise().Hide();
    LevelFailUISystem::Raise().Hide();
}

// Statuses other than these two change no screen. Failure shows its screen at once, while the end
// of the path waits for CompleteDelay.
void UILogic::MechStatusChanged(MechStatus status) {
    if (status == MechStatus::BattleFail) {
        LevelProgressUISystem::Raise().Hide();
        LevelFailUISystem::Raise().Show();
    } else if (status == MechStatus::PathEnd) {
        // Hidden here and not inside the routine, so the progress screen goes at once and the
        // delay passes without it.
        LevelProgressUISystem::Raise().Hide();
        StartRoutine(ShowLevelComplete());
    }
}

// Not cancelled by later events: nothing can load a level in the second after the route's end, as
// the in-level screen with its restart button is already gone.
platform::Routine UILogic::ShowLevelComplete() {
    // Only this routine is suspended; the handler that started it has returned and the game runs
    // on meanwhile.
    co_await platform::Wait(CompleteDelay);
    LevelCompleteUISystem::Raise().Show();
}

} // namespace game
