#pragma once
// The records of a tile-map level: which layers of which Tiled map are its floor, walls, boxes,
// spawns and patrol routes, and the catalogue that turns a painted tile into the pieces built there.
#include "platform/assets/template.h"
#include "platform/reflect/asset.h"
#include "platform/scene/scene.h"
#include "platform/tilemap/tilemap.h"

#include <string>
#include <vector>

namespace game {

// What a cell of the floor, wall or box layer builds: the floor takes the first template, walls the
// first six by their neighbours (see level_generate_logic.h), boxes one at random.
struct ObjPreset : platform::Asset {
    std::vector<platform::AssetRef<platform::Template>> templates;
    static void Describe(platform::TypeBuilder<ObjPreset>& t);
};

// One catalogue entry: cells painted with `tile` build `preset` (an ObjPreset for the floor, wall and
// box layers; any asset elsewhere).
struct LevelTileItem {
    platform::TileImage tile;
    platform::AssetRef<platform::Asset> preset;
    float direct = 0; // not read by generation
    static void Describe(platform::TypeBuilder<LevelTileItem>& t);
};

struct TileMapPreset : platform::Asset {
    LevelTileItem tileHero;                 // the hero's start tile on the spawn layer
    LevelTileItem tilePathPoint;            // a guard route's point on the patrol layer
    std::vector<LevelTileItem> tileItems;   // searched in order by tile image
    static void Describe(platform::TypeBuilder<TileMapPreset>& t);

    // The first item whose tile shows `image`; null when none does.
    const LevelTileItem* FindItem(const platform::TileImage& image) const;
};

// On the level's scene object beside its LevelObject: the map and its layers by name (a layer inside
// groups may be named by its path, "Group/Walls").
class LevelTileMap : public platform::Component {
  public:
    platform::AssetRef<platform::TileMap> map;
    std::string tilemapFloor = "Floor";
    std::string tilemapWalls = "Walls";
    std::string tilemapBoxes = "Boxes";
    std::string tilemapSpawns = "Spawns";
    std::string tilemapPatrol = "Patrol";

    // The named layer of `map`; null when the map or the layer is missing.
    const platform::TileLayer* Layer(const std::string& name) const;

    static void Describe(platform::TypeBuilder<LevelTileMap>& t);
};

} // namespace game
