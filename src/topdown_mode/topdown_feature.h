#pragma once
// The top-down mode as a game: which map each level number plays, how long a guard's warning
// lasts, and the outcome of the level in play. The mode shares the campaign's lifecycle events
// (GameLevelLoad, GameStartPage, GameLevelStart) and its level record (LevelData.levelNumber, stored
// under the mode's own key in its LevelSettings), and adds the outcome events below.
#include "audio/sound_feature.h"
#include "core/level_feature.h"
#include "platform/render/material.h"
#include "core/system.h"

#include <vector>

namespace game {

enum class TopDownStatus : int32_t {
    None = 0,     // no level placed, or placed and not yet started
    Playing = 1,  // started: the hero can win it and the guards can see the hero
    Complete = 2, // every guard struck
    Fail = 3,     // a guard saw the hero and attacked
};
void Describe(platform::EnumBuilder<TopDownStatus>& e);

struct TopDownEvents {
    Event<int32_t> LevelReady{"TopDownEvents.LevelReady"}; // the level number just generated and filled
    Event<> LevelComplete{"TopDownEvents.LevelComplete"};
    Event<> LevelFail{"TopDownEvents.LevelFail"};
};

// The maps themselves are the LevelSettings' LevelRefs of the mode's scene, played in the
// campaign's order (the first once, then the second to the last over and over).
struct TopDownSettings : platform::Asset {
    platform::AssetRef<platform::Template> heroTemplate;  // root carries a HeroComponent
    platform::AssetRef<platform::Template> guardTemplate; // root carries an EnemyObject, a SectorVision below
    float alarmWarning = 1.2f;   // seconds a guard that saw the hero turns and warns before it attacks
    float alarmTurnSpeed = 360;  // degrees a second of that turn
    platform::AssetRef<SoundPreset> soundAlarm;           // a guard has seen the hero
    platform::AssetRef<platform::Material> alarmCone;     // the cone of a guard that has seen the hero
    static void Describe(platform::TypeBuilder<TopDownSettings>& t);
};

struct TopDownData {
    TopDownStatus status = TopDownStatus::None;
    int32_t levelIndex = -1; // into TopDownSettings.levels, of the level in play
    // The generated floor's extent in world x and z (cell x is world x, cell y world z).
    platform::Vec2 mapMin{0};
    platform::Vec2 mapMax{0};
    static void Describe(platform::TypeBuilder<TopDownData>& t);
};

class TopDownSystem : public System<TopDownSystem, TopDownSettings, TopDownData, TopDownEvents> {
  public:
    static void Describe(platform::TypeBuilder<TopDownSystem>& t) { DescribeSystem(t); }
};

} // namespace game
