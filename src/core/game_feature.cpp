/*
 * Carries the game from start-up into a level by events alone. OnStart asks for the stored
 * records; their arrival raises GameInit and then GameLevelLoad, which is also handled here and
 * leads through GameReady to GameStartPage. OnCreate has to subscribe first, or the chain stops at
 * the first missed event.
 */
#include "core/game_feature.h"

#include "core/events_locator.h"
#include "core/store_feature.h"

namespace game {

void GameSettings::Describe(platform::TypeBuilder<GameSettings>& t) {
    t.Field("storeName", &GameSettings::storeName);
    t.Field("gameRoot", &GameSettings::gameRoot);
}

void GameData::Describe(platform::TypeBuilder<GameData>& t) {
    t.Field("GameSpeed", &GameData::GameSpeed);
    t.Field("RootGame", &GameData::RootGame);
}

void GameLogic::OnCreate() {
    StoreSystem::Events().StoreDataLoaded.Subscribe(this, &GameLogic::StoreDataLoaded);
    GameSystem::Events().GameReady.Subscribe(this, &GameLogic::GameReady);
    GameSystem::Events().GameLevelLoad.Subscribe(this, &GameLogic::GameLevelLoad);
    EventsOf<MechEvents>().MechStatusChanged.Subscribe(this, &GameLogic::MechStatusChanged);
}

void GameLogic::OnStart() {
    StoreSystem::Raise().LoadStoreData();
}

void GameLogic::StoreDataLoaded() {
    GameSystem::Data().GameSpeed = 1;
    GameSystem::Raise().GameInit();
    GameSystem::Raise().GameLevelLoad();
}

void GameLogic::GameLevelLoad() {
    // Goes out ahead of GameReady, so the mech's start is raised before the start page is asked
    // for.
    EventsOf<MechEvents>().StartMechLogic.Raise();
    GameSystem::Raise().GameReady();
}

void GameLogic::GameReady() {
    GameSystem::Raise().GameStartPage();
}

void GameLogic::MechStatusChanged(MechStatus) {}

} // namespace game
