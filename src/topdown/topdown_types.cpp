/*
 * Registers the items, paths, hero, guards and vision cone with the reflection system in one call.
 * The results of the TypeOf calls are dropped, since they are made for the registration alone. It
 * has to run before anything looks these types up by name.
 */
#include "topdown/topdown_types.h"

#include "topdown/enemies_logic.h"
#include "topdown/hero_input_logic.h"
#include "topdown/hero_logic.h"
#include "topdown/path_mesh_creator.h"
#include "topdown/sector_vision.h"

namespace game {

// Every type of the top-down actors, registered by name for scenes, templates and the asset checker.
void RegisterTopdownTypes() {
    // An enum is registered like the structs, though its description comes from a free Describe
    // function instead of a static member.
    platform::TypeOf<ItemType>();
    platform::TypeOf<ItemPreset>();
    platform::TypeOf<ItemRef>();
    platform::TypeOf<ItemComponent>();
    platform::TypeOf<ItemsSettings>();
    platform::TypeOf<ItemsData>();
    platform::TypeOf<ItemsFeature>();
    platform::TypeOf<ItemsLogic>();

    platform::TypeOf<PathComponent>();
    platform::TypeOf<PathSettings>();
    // This type and PathRef describe no fields, but still need registering for their names to be
    // known.
    platform::TypeOf<PathPreset>();
    platform::TypeOf<PathRef>();
    platform::TypeOf<PathData>();
    platform::TypeOf<PathFeature>();
    platform::TypeOf<PathCreateLogic>();
    platform::TypeOf<PathDrawLogic>();
    platform::TypeOf<PathMeshCreator>();

    platform::TypeOf<HeroRef>();
    platform::TypeOf<HeroPreset>();
    platform::TypeOf<HeroComponent>();
    platform::TypeOf<HeroSettings>();
    platform::TypeOf<HeroData>();
    platform::TypeOf<HeroFeature>();
    platform::TypeOf<HeroInputLogic>();
    // The roles are listed one by one; their common base, HeroLogicBase, has no Describe of its
    // own and is not registered.
    platform::TypeOf<HeroTargetLogic>();
    platform::TypeOf<HeroMoveLogic>();
    platform::TypeOf<HeroActionLogic>();
    platform::TypeOf<HeroAttackLogic>();
    platform::TypeOf<HeroStateLogic>();
    platform::TypeOf<HeroAnimationLogic>();
    platform::TypeOf<HeroSoundLogic>();

    platform::TypeOf<EnemyRef>();
    platform::TypeOf<EnemyPreset>();
    platform::TypeOf<EnemyObject>();
    platform::TypeOf<EnemiesSettings>();
    platform::TypeOf<EnemiesData>();
    platform::TypeOf<EnemiesFeature>();
    platform::TypeOf<EnemiesStateLogic>();
    platform::TypeOf<EnemiesLookAroundLogic>();
    platform::TypeOf<EnemiesPatrolLogic>();
    platform::TypeOf<EnemiesRotateLogic>();
    platform::TypeOf<EnemiesDieLogic>();
    platform::TypeOf<EnemiesAnimationLogic>();

    // The cone stands apart from the guard types because it is a component of its own, with no
    // reference to their feature.
    platform::TypeOf<SectorVision>();
}

} // namespace game
