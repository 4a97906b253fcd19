/*
 * Calls platform::TypeOf once for each listed type and drops the results, since the calls are made
 * for registration alone. The list is kept by hand: a type added to the library needs its own line
 * here to be registered at start, before a content file names it.
 */
#include "core/core_types.h"

#include "core/empty_feature.h"
#include "core/game_feature.h"
#include "core/level_feature.h"
#include "core/level_save_load_logic.h"
#include "core/loader_feature.h"
#include "core/store_feature.h"

namespace game {

void RegisterCoreTypes() {
    // The blank scaffold is registered like a working feature. Enums have no line in this list;
    // their names come from the Describe overloads in enums.cpp.
    platform::TypeOf<game::EmptyRef>();
    platform::TypeOf<game::EmptyPreset>();
    platform::TypeOf<game::EmptyObject>();
    platform::TypeOf<game::EmptySettings>();
    platform::TypeOf<game::EmptySystem>();
    platform::TypeOf<game::EmptyLogic>();
    platform::TypeOf<GameSettings>();
    platform::TypeOf<GameSystem>();
    platform::TypeOf<GameLogic>();
    platform::TypeOf<LevelPreset>();
    platform::TypeOf<LevelRef>();
    platform::TypeOf<LevelPointMoveRef>();
    platform::TypeOf<LevelPointBattleRef>();
    platform::TypeOf<LevelObject>();
    platform::TypeOf<LevelSettings>();
    platform::TypeOf<LevelSystem>();
    platform::TypeOf<LevelSaveLoadLogic>();
    platform::TypeOf<LoaderSettings>();
    platform::TypeOf<LoaderView>();
    platform::TypeOf<LoaderFeature>();
    platform::TypeOf<LoaderLogic>();
    platform::TypeOf<LoadingScreenSettings>();
    platform::TypeOf<LoadingScreenView>();
    platform::TypeOf<LoadingScreenLogic>();
    platform::TypeOf<LevelStore>();
    platform::TypeOf<SoundStore>();
    platform::TypeOf<VibrationStore>();
    platform::TypeOf<StoreSettings>();
    platform::TypeOf<StoreSystem>();
    platform::TypeOf<StoreLogic>();
}

} // namespace game
