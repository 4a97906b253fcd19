#pragma once
// Where a top-down map puts the hero and the guards, read from its layers (no scene work here, so a
// map can be checked on its own):
//   - the hero stands on the spawn layer's cell painted with TileMapPreset.tileHero;
//   - a guard stands on each spawn-layer cell whose tile item's preset is an EnemyPreset, or whose
//     tile has the class "guard" in the tileset (the guard template's own preset then), facing the
//     item's `direct` (degrees of yaw, 0 north) until it walks;
//   - a guard's patrol route is a polyline drawn on the object layer "Routes" (or one named like the
//     patrol layer), starting in the guard's cell or a cell next to it; a polygon, or a polyline
//     with the bool property "loop", is walked round back to its start. Failing that, the route is
//     the chain of path-point tiles (TileMapPreset.tilePathPoint) painted on the patrol tile layer
//     from the guard's cell on. A guard without either stands and looks around.
// Cell (x, y) is world (x, 0, y), the centre of the piece built there; a route point drawn anywhere
// inside a cell stands for that cell's centre.
#include "platform/math/math.h"
#include "platform/reflect/asset.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class LevelTileMap;
struct TileMapPreset;
struct EnemyPreset;

inline constexpr const char* RoutesLayer = "Routes"; // object layer of the patrol routes
inline constexpr const char* GuardTileClass = "guard";

struct GuardSpawn {
    platform::Vec3 position{0};
    float yaw = 0; // degrees; towards the route's second point when it has one
    platform::AssetRef<EnemyPreset> preset;
    std::vector<platform::Vec3> route; // world points from the guard's own cell on; empty: no route
};

struct SpawnPlan {
    std::optional<platform::Vec3> hero;
    std::vector<GuardSpawn> guards; // in cell order: x fastest, then y
    platform::Vec2 mapMin{0}, mapMax{0}; // the floor layer's extent in world x and z
    std::vector<std::string> problems;   // authoring faults, one line each (no hero tile, two heroes…)
};

SpawnPlan PlanSpawns(const LevelTileMap& tileMap, const TileMapPreset& tileSet);

} // namespace game
