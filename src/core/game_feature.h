#pragma once
// The game's lifecycle: start-up after the stored records have loaded, and every level load, as a
// fixed chain of events. No per-frame work.
#include "core/events.h"
#include "core/system.h"

#include <string>

namespace game {

struct GameSettings : platform::Asset {
    std::string storeName = "game_data";
    std::string gameRoot = "Game";
    static void Describe(platform::TypeBuilder<GameSettings>& t);
};

struct GameData {
    float GameSpeed = 0;                      // 0 until the stored records have loaded, then 1
    platform::Ref<platform::Object> RootGame; // parent of the placed level; absent: the top of the scene
    static void Describe(platform::TypeBuilder<GameData>& t);
};

class GameSystem : public System<GameSystem, GameSettings, GameData, GameEvents> {
  public:
    static void Describe(platform::TypeBuilder<GameSystem>& t) { DescribeSystem(t); }
};

class GameLogic : public platform::Component {
  public:
    void OnCreate() override;
    void OnStart() override; // raises LoadStoreData before the first frame

    void StoreDataLoaded();
    void GameLevelLoad();
    void GameReady();
    void MechStatusChanged(MechStatus status);

    static void Describe(platform::TypeBuilder<GameLogic>&) {}
};

} // namespace game
