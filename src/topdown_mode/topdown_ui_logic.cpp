#include "topdown_mode/topdown_ui_logic.h"

#include "core/game_feature.h"
#include "screens/level_complete_ui.h"
#include "screens/level_fail_ui.h"
#include "screens/level_progress_ui.h"
#include "screens/level_start_ui.h"
#include "screens/setup_ui.h"
#include "screens/ui_logic.h"
#include "topdown/hero_feature.h"
#include "topdown_mode/topdown_feature.h"

#include <algorithm>

namespace game {

void TopDownUILogic::OnCreate() {
    const GameEvents& game = GameSystem::Events();
    game.GameStartPage.Subscribe(this, &TopDownUILogic::GameStartPage);
    game.GameLevelStart.Subscribe(this, &TopDownUILogic::GameLevelStart);
    game.GameLevelLoad.Subscribe(this, &TopDownUILogic::GameLevelLoad);
    TopDownSystem::Events().LevelComplete.Subscribe(this, &TopDownUILogic::LevelComplete);
    TopDownSystem::Events().LevelFail.Subscribe(this, &TopDownUILogic::LevelFail);
}

void TopDownUILogic::GameStartPage() {
    UILogic::ShowStartPage();
}

void TopDownUILogic::GameLevelStart() {
    SetupUISystem::Raise().Hide();
    LevelStartUISystem::Raise().Hide();
    LevelProgressUISystem::Raise().Show();
}

void TopDownUILogic::GameLevelLoad() {
    UILogic::HideLevelScreens();
}

void TopDownUILogic::LevelComplete() {
    LevelProgressUISystem::Raise().Hide();
    StartRoutine(ShowLevelComplete());
}

void TopDownUILogic::LevelFail() {
    LevelProgressUISystem::Raise().Hide();
    StartRoutine(ShowLevelFail());
}

// A level load in the wait (the player cannot make one: the in-level screen is gone) would still
// see the screen come up over the next level, so the routine checks the level is still won.
platform::Routine TopDownUILogic::ShowLevelComplete() {
    co_await platform::Wait(CompleteDelay);
    if (TopDownSystem::Data().status == TopDownStatus::Complete) LevelCompleteUISystem::Raise().Show();
}

// The hero's root turns about its own right axis; the next level's placement stands it up again.
platform::Routine TopDownUILogic::ShowLevelFail() {
    HeroFeature* heroes = scene().FindFirst<HeroFeature>();
    platform::Ref<HeroComponent> hero = heroes ? heroes->Data.currentHero : nullptr;
    platform::Quat standing = hero ? hero->transform().rotation() : platform::Quat(1, 0, 0, 0);
    for (float t = 0; t < HeroFallTime;) {
        co_await platform::NextFrame();
        t += scene().time().deltaTime;
        float k = std::min(t / HeroFallTime, 1.0f);
        float eased = 1 - (1 - k) * (1 - k);
        if (HeroComponent* h = hero.Get()) // gone if the scene went on without it
            h->transform().SetRotation(standing * platform::AngleAxis(-HeroFallDegrees * eased, {1, 0, 0}));
    }
    co_await platform::Wait(FailDelay);
    if (TopDownSystem::Data().status == TopDownStatus::Fail) LevelFailUISystem::Raise().Show();
}

} // namespace game
