#pragma once
// Registers by name every type of ironstride_platform_tilemap (maps, tilesets, tile images) and the
// ".tmx"/".tsx" loaders. Programs that link the library call it once at start (again is harmless).
namespace platform {

void RegisterTilemapTypes();

} // namespace platform
