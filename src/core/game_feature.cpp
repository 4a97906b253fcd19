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
    StoreSystem::Events().LoadStoreData.Raise();
}

void GameLogic::StoreDataLoaded() {
    GameSystem::Data().GameSpeed = 1;
    GameSystem::Events().GameInit.Raise();
    GameSystem::Events().GameLevelLoad.Raise();
}

void GameLogic::GameLevelLoad() {
    EventsOf<MechEvents>().StartMechLogic.Raise();
    GameSystem::Events().GameReady.Raise();
}

void GameLogic::GameReady() {
    GameSystem::Events().GameStartPage.Raise();
}

void GameLogic::MechStatusChanged(MechStatus) {}

} // namespace game
