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
    GameEvents& game = GameSystem::Events();
    game.GameStartPage.Subscribe(this, &UILogic::GameStartPage);
    game.GameLevelStart.Subscribe(this, &UILogic::GameLevelStart);
    MechSystem::Events().MechStatusChanged.Subscribe(this, &UILogic::MechStatusChanged);
    game.GameLevelLoad.Subscribe(this, &UILogic::GameLevelLoad);
}

void UILogic::GameStartPage() {
    SetupUISystem::Events().Show.Raise();
    LevelStartUISystem::Events().Show.Raise();
}

void UILogic::GameLevelStart() {
    SetupUISystem::Events().Hide.Raise();
    LevelStartUISystem::Events().Hide.Raise();
    CockpitUISystem::Events().Show.Raise();
    LevelProgressUISystem::Events().Show.Raise();
}

void UILogic::GameLevelLoad() {
    LevelProgressUISystem::Events().Hide.Raise();
    LevelCompleteUISystem::Events().Hide.Raise();
    LevelFailUISystem::Events().Hide.Raise();
}

void UILogic::MechStatusChanged(MechStatus status) {
    if (status == MechStatus::BattleFail) {
        LevelProgressUISystem::Events().Hide.Raise();
        LevelFailUISystem::Events().Show.Raise();
    } else if (status == MechStatus::PathEnd) {
        LevelProgressUISystem::Events().Hide.Raise();
        StartRoutine(ShowLevelComplete());
    }
}

// Not cancelled by later events: nothing can load a level in the second after the route's end, as
// the in-level screen with its restart button is already gone.
platform::Routine UILogic::ShowLevelComplete() {
    co_await platform::Wait(CompleteDelay);
    LevelCompleteUISystem::Events().Show.Raise();
}

} // namespace game
