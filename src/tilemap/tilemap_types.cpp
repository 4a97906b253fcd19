/*
 * Asks for the type of each asset and component of the library and drops the result, as the call
 * itself does the registering; a new one needs its own line.
 */
#include "tilemap/tilemap_types.h"

#include "tilemap/level_generate_logic.h"
#include "tilemap/level_prepare_logic.h"
#include "tilemap/spawn_logic.h"
#include "tilemap/tilemap_records.h"

namespace game {

void RegisterTilemapLevelTypes() {
    platform::TypeOf<ObjPreset>();
    platform::TypeOf<TileMapPreset>();
    platform::TypeOf<LevelTileMap>();
    platform::TypeOf<LevelGenerateLogic>();
    platform::TypeOf<LevelGenerateOnLoad>();
    platform::TypeOf<LevelPrepareLogic>();
    platform::TypeOf<SpawnManager>();
    platform::TypeOf<LevelSpawnLogic>();
}

} // namespace game
