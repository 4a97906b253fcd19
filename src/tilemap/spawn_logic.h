#pragma once
// Spawning for the top-down mode: a grid of copies of one template, and the anchor that a step
// placing the hero and the guards from the spawn and patrol layers would start from.
#include "core/level_feature.h"
#include "platform/assets/template.h"

#include <vector>

namespace game {

// Before its first frame: one copy of spawnTemplate at each (x, 0, z), x in [0, gridWidth), z in
// [0, gridHeight), column by column, at the top of the scene.
class SpawnManager : public platform::Component {
  public:
    platform::AssetRef<platform::Template> spawnTemplate;
    int32_t gridWidth = 0;  // columns, along world x
    int32_t gridHeight = 0; // rows, along world z

    void OnStart() override;
    static void Describe(platform::TypeBuilder<SpawnManager>& t);
};

class LevelSpawnLogic : public platform::Component {
  public:
    void OnCreate() override;
    static void Describe(platform::TypeBuilder<LevelSpawnLogic>& t);

    // The top-down hero's and guards' features, found in the scene at creation. (Held as plain
    // component references until those features' types are available to this library.)
    platform::Ref<platform::Component> HeroFeature;
    platform::Ref<platform::Component> EnemiesFeature;

  private:
    platform::Ref<LevelSystem> _levelSystem;
    std::vector<platform::Vec3> _patrolPoints; // declared for patrol points; nothing fills it yet
};

} // namespace game
