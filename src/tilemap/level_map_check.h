#pragma once
// Authoring checks of tile-map levels, for the asset checker: every level object that carries a
// LevelTileMap has its map read against its preset's tile catalogue, as generation will use it.
#include "platform/assets/asset_database.h"

#include <string>
#include <vector>

namespace game {

struct MapCheckReport {
    std::vector<std::string> errors;   // one line each: the map, the layer, the cell and what is wrong
    std::vector<std::string> warnings; // the same for what generation skips (a wall set of fewer than six)
};

// Checks the level objects of `asset` (a Template or a scene file; other assets have none). Each
// fault is reported once per layer and tile, at its first cell, with how many cells share it.
void CheckLevelMaps(const platform::AssetDatabase& db, const platform::Asset& asset, MapCheckReport& report);

} // namespace game
