#pragma once
// Registers by name every type of ironstride_tilemap (the tile-map levels' records and components), so
// that content files and the inspector find them. Programs that link the library call it once at
// start (again is harmless).
namespace game {

void RegisterTilemapLevelTypes();

} // namespace game
