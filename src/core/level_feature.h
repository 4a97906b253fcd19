#pragma once
// Level data shared by the campaign, persistence and the screens: the level number, the list of
// level templates and the components that mark a level's route.
#include "core/events.h"
#include "core/system.h"
#include "platform/assets/template.h"
#include "platform/reflect/asset.h"

#include <string>
#include <vector>

namespace game {

struct LevelPreset : platform::Asset {
    // A tile-map level's catalogue of tiles (a TileMapPreset; its map and layers are named by the
    // LevelTileMap beside the level's LevelObject).
    platform::AssetRef<platform::Asset> tileMapSet;
    int32_t rewardCrystals = 25;
    static void Describe(platform::TypeBuilder<LevelPreset>& t);
};

// On the root of a level template: parents for generated pieces.
struct LevelRef : platform::Component {
    platform::Ref<platform::Component> navigationSurface; // the level's navigation surface
    platform::Ref<platform::Object> rootColliders;
    platform::Ref<platform::Object> rootFloor;
    platform::Ref<platform::Object> rootObjects;
    platform::Ref<platform::Object> rootUnits;
    static void Describe(platform::TypeBuilder<LevelRef>& t);
};

// A waypoint. A route is StartPoint -> NextPoint -> ... -> a point without NextPoint.
struct LevelPointMoveRef : platform::Component {
    bool InComplete = false; // set when the mech reaches it
    platform::Ref<LevelPointMoveRef> NextPoint;
    static void Describe(platform::TypeBuilder<LevelPointMoveRef>& t);
};

// A battle point; its detection radius is half of its own local x-scale.
struct LevelPointBattleRef : platform::Component {
    bool InComplete = false; // set when detected, so each point is fought once
    float Radius() const;
    static void Describe(platform::TypeBuilder<LevelPointBattleRef>& t);
};

// On the root of a level template.
struct LevelObject : platform::Component {
    platform::AssetRef<LevelPreset> Preset;
    platform::Ref<LevelRef> Ref;
    std::vector<platform::Ref<platform::Object>> CombiObjects; // static meshes merged at preparation
    platform::Ref<LevelPointMoveRef> StartPoint;               // the mech stands here at the load
    std::string Title;                                         // the landscape's name, on the complete card
    static void Describe(platform::TypeBuilder<LevelObject>& t);
};

struct LevelSettings : platform::Asset {
    std::string storeName; // key of the stored level record
    bool clearSavedData = false;
    // Used when nothing is stored.
    int32_t levelNumber = 1;
    int32_t levelCount = 0;
    std::vector<platform::AssetRef<platform::Template>> LevelRefs; // roots carry a LevelObject; play order
    static void Describe(platform::TypeBuilder<LevelSettings>& t);

    // Empty when the asset can be played; otherwise what is wrong, as "/field: expected …". The level
    // sequence divides by LevelRefs.size() - 1, so fewer than two levels cannot be played.
    std::string Problem() const;
};

// Far beyond what anyone plays (a level a minute for two thousand years), far enough below the
// 32-bit limit that the level sequence's arithmetic never overflows: the number stops growing here.
inline constexpr int32_t MaxLevelNumber = 1'000'000'000;

struct LevelData {
    int32_t levelLoop = 0;   // pass through LevelRefs that levelNumber falls in; recomputed per load
    int32_t levelNumber = 0; // from 1 to MaxLevelNumber, over everything played in sequence
    int32_t levelCount = 0;
    platform::Ref<LevelObject> curentLevel;  // the top-down mode's tile-map level
    platform::Ref<LevelObject> CurrentLevel; // the campaign level now in the scene
    int32_t levelKilledEnemies = 0;
    int32_t levelAllEnemies = 0;
    float time = 0;
    float progress = 0;
    // The best rating earned on each entry of LevelRefs, 0 (never completed) to MaxLevelStars; shorter
    // than the list until the later levels have been completed. Stored with the level number.
    std::vector<int32_t> levelStars;
    static void Describe(platform::TypeBuilder<LevelData>& t);
};

inline constexpr int32_t MaxLevelStars = 3;

// Index into a list of `levelCount` levels for level number `levelNumber` (from 1): the first pass
// plays every level in order, later passes loop over the second to the last. `levelLoop` receives
// the pass. -1 when the list is empty. Needs levelCount >= 2 for looping; a single level always
// gives index 0.
int GetLevelIndex(int levelNumber, int levelCount, int32_t& levelLoop);

class LevelSystem : public System<LevelSystem, LevelSettings, LevelData, LevelEvents> {
  public:
    static void Describe(platform::TypeBuilder<LevelSystem>& t) { DescribeSystem(t); }
};

} // namespace game
