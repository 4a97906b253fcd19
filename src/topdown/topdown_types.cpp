// Every type of the top-down actors, registered by name for scenes, templates and the asset checker.
#include "topdown/enemies_logic.h"
#include "topdown/hero_input_logic.h"
#include "topdown/hero_logic.h"
#include "topdown/path_mesh_creator.h"
#include "topdown/sector_vision.h"

namespace game {

IRONSTRIDE_REGISTER(ItemType);
IRONSTRIDE_REGISTER(ItemPreset);
IRONSTRIDE_REGISTER(ItemRef);
IRONSTRIDE_REGISTER(ItemComponent);
IRONSTRIDE_REGISTER(ItemsSettings);
IRONSTRIDE_REGISTER(ItemsData);
IRONSTRIDE_REGISTER(ItemsFeature);
IRONSTRIDE_REGISTER(ItemsLogic);

IRONSTRIDE_REGISTER(PathComponent);
IRONSTRIDE_REGISTER(PathSettings);
IRONSTRIDE_REGISTER(PathPreset);
IRONSTRIDE_REGISTER(PathRef);
IRONSTRIDE_REGISTER(PathData);
IRONSTRIDE_REGISTER(PathFeature);
IRONSTRIDE_REGISTER(PathCreateLogic);
IRONSTRIDE_REGISTER(PathDrawLogic);
IRONSTRIDE_REGISTER(PathMeshCreator);

IRONSTRIDE_REGISTER(HeroRef);
IRONSTRIDE_REGISTER(HeroPreset);
IRONSTRIDE_REGISTER(HeroComponent);
IRONSTRIDE_REGISTER(HeroSettings);
IRONSTRIDE_REGISTER(HeroData);
IRONSTRIDE_REGISTER(HeroFeature);
IRONSTRIDE_REGISTER(HeroInputLogic);
IRONSTRIDE_REGISTER(HeroTargetLogic);
IRONSTRIDE_REGISTER(HeroMoveLogic);
IRONSTRIDE_REGISTER(HeroActionLogic);
IRONSTRIDE_REGISTER(HeroAttackLogic);
IRONSTRIDE_REGISTER(HeroStateLogic);
IRONSTRIDE_REGISTER(HeroAnimationLogic);
IRONSTRIDE_REGISTER(HeroSoundLogic);

IRONSTRIDE_REGISTER(EnemyRef);
IRONSTRIDE_REGISTER(EnemyPreset);
IRONSTRIDE_REGISTER(EnemyObject);
IRONSTRIDE_REGISTER(EnemiesSettings);
IRONSTRIDE_REGISTER(EnemiesData);
IRONSTRIDE_REGISTER(EnemiesFeature);
IRONSTRIDE_REGISTER(EnemiesStateLogic);
IRONSTRIDE_REGISTER(EnemiesLookAroundLogic);
IRONSTRIDE_REGISTER(EnemiesPatrolLogic);
IRONSTRIDE_REGISTER(EnemiesRotateLogic);
IRONSTRIDE_REGISTER(EnemiesDieLogic);
IRONSTRIDE_REGISTER(EnemiesAnimationLogic);

IRONSTRIDE_REGISTER(SectorVision);

} // namespace game
