/*
 * Names the fields of the tile-map records for the type system and answers the two lookups that
 * generation and the checker share: tile image to catalogue item, and layer name to layer.
 */
#include "tilemap/tilemap_records.h"

namespace game {

void ObjPreset::Describe(platform::TypeBuilder<ObjPreset>& t) { t.Field("templates", &ObjPreset::templates); }

void LevelTileItem::Describe(platform::TypeBuilder<LevelTileItem>& t) {
    t.Field("tile", &LevelTileItem::tile);
    t.Field("preset", &LevelTileItem::preset);
    t.Field("direct", &LevelTileItem::direct);
}

void TileMapPreset::Describe(platform::TypeBuilder<TileMapPreset>& t) {
    t.Field("tileHero", &TileMapPreset::tileHero);
    t.Field("tilePathPoint", &TileMapPreset::tilePathPoint);
    t.Field("tileItems", &TileMapPreset::tileItems);
}

const LevelTileItem* TileMapPreset::FindItem(const platform::TileImage& image) const {
    // When two items show the same tile the earlier one wins. An item with no tile set is skipped,
    // so it cannot match an empty image. The result points into tileItems and is invalid once that
    // list changes.
    for (const LevelTileItem& item : tileItems)
        if (item.tile && item.tile == image) return &item;
    return nullptr;
}

const platform::TileLayer* LevelTileMap::Layer(const std::string& name) const {
    return map ? map->FindTileLayer(name) : nullptr;
}

void LevelTileMap::Describe(platform::TypeBuilder<LevelTileMap>& t) {
    t.Field("map", &LevelTileMap::map);
    t.Field("tilemapFloor", &LevelTileMap::tilemapFloor);
    t.Field("tilemapWalls", &LevelTileMap::tilemapWalls);
    t.Field("tilemapBoxes", &LevelTileMap::tilemapBoxes);
    t.Field("tilemapSpawns", &LevelTileMap::tilemapSpawns);
    t.Field("tilemapPatrol", &LevelTileMap::tilemapPatrol);
}

} // namespace game
