#pragma once
// Combines, at creation, every root that the current tile-map level lists in CombiObjects.
#include "core/game_feature.h"
#include "core/level_feature.h"

namespace game {

class LevelPrepareLogic : public platform::Component {
  public:
    void OnCreate() override;
    static void Describe(platform::TypeBuilder<LevelPrepareLogic>& t);

  private:
    platform::Ref<LevelSystem> _levelSystem;
    platform::Ref<GameSystem> _gameSystem; // found, not used further
};

} // namespace game
