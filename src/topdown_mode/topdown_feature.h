#pragma once
// The top-down mode as a game: which map each level number plays, how long a guard's warning
// lasts, and the outcome of the level in play. The mode shares the campaign's lifecycle events
// (GameLevelLoad, GameStartPage, GameLevelStart) and its level record (LevelData.levelNumber, stored
// under the mode's own key in its LevelSettings), and adds the outcome events below.
#include "core/level_feature.h"
#include "core/system.h"

#include <vector>

namespace game {

enum class TopDownStatus : int32_t {
    None = 0,     // no level placed yet
    Playing = 1,  // placed; the hero and the guards act
    Complete = 2, // every guard struck
    Fail = 3,     // a guard saw the hero and attacked
};
void Describe(platform::EnumBuilder<TopDownStatus>& e);

struct TopDownEvents {
    Event<int32_t> LevelReady{"TopDownEvents.LevelReady"}; // the level number just generated and filled
    Event<> LevelComplete{"TopDownEvents.LevelComplete"};
    Event<> LevelFail{"TopDownEvents.LevelFail"};
};

struct TopDownSettings : platform::Asset {
    // The maps in play order; level numbers loop over them like the campaign's (the first, the
    // introduction, is played once).
    std::vector<platform::AssetRef<platform::Template>> levels; // roots carry a LevelObject
    float alarmWarning = 1.2f; // seconds a guard that saw the hero turns and warns before it attacks
    static void Describe(platform::TypeBuilder<TopDownSettings>& t);
};

struct TopDownData {
    TopDownStatus status = TopDownStatus::None;
    int32_t levelIndex = -1; // into TopDownSettings.levels, of the level in play
    static void Describe(platform::TypeBuilder<TopDownData>& t);
};

class TopDownSystem : public System<TopDownSystem, TopDownSettings, TopDownData, TopDownEvents> {
  public:
    static void Describe(platform::TypeBuilder<TopDownSystem>& t) { DescribeSystem(t); }
};

// The index into a list of `count` maps that level number `levelNumber` (from 1) plays: the first
// pass in order, then the second to the last over and over. A single map is always played.
int TopDownLevelIndex(int levelNumber, int count);

} // namespace game
