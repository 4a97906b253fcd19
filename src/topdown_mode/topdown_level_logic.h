#pragma once
// Puts the top-down level of the current level number in the scene and fills it: the map's level
// template is placed under the game root, generated (pieces, combined meshes, navigation mesh), the
// hero is put on its spawn tile and a guard on each guard spawn with its patrol route. The first
// level is ready before the first frame is drawn; every later GameLevelLoad (continue, replay, skip,
// restart) replaces the level by the one for the number then current.
#include "platform/scene/scene.h"
#include "topdown_mode/topdown_spawns.h"

namespace game {

struct HeroFeature;
struct EnemiesFeature;
struct LevelObject;

class TopDownLevelLogic : public platform::Component {
  public:
    void OnCreate() override;
    void OnStart() override; // after GameLogic's: the stored level number is known by then
    void GameLevelLoad();
    void GameLevelStart();
    static void Describe(platform::TypeBuilder<TopDownLevelLogic>& t);

    // Places and fills the level for LevelData.levelNumber.
    void LoadLevel();

  private:
    void ClearLevel(HeroFeature* heroes, EnemiesFeature* guards);
    void PlaceHero(HeroFeature& heroes, platform::Vec3 position);
    void PlaceGuards(EnemiesFeature& guards, const SpawnPlan& plan, LevelObject& level);

    bool _startLoadPending = false; // the start-up GameLevelLoad finds the level already placed
};

} // namespace game
