/*
 * Builds the fixture level in code and runs its generator on request. The constructor writes the
 * catalogue and map before loading them, then links the level, its three roots and the navigation
 * surface through the shared LevelRef. Generate relies on that wiring and works on the generator
 * component created there.
 */
#include "tilemap/tile_world.h"

namespace tilemap_levels_test {

TileWorld::TileWorld(const std::map<std::string, Rows>& layers) {
    scene.time().fixedFrameDuration = 1.0f / 30.0f;
    WriteCatalogue(assets);
    assets.Write("map.tmx", MapTmx(layers));
    Object* systems = scene.CreateObject("Systems");
    levelSystem = systems->AddComponent<LevelSystem>();
    Object* root = scene.CreateObject("Level");
    level = root->AddComponent<LevelObject>();
    ref = root->AddComponent<LevelRef>();
    level->Ref = ref;
    level->Preset = assets.Load<LevelPreset>("level.json");
    auto* tileMap = root->AddComponent<LevelTileMap>();
    tileMap->map = assets.Load<platform::TileMap>("map.tmx");
    surface = root->AddComponent<platform::NavMeshSurface>();
    surface->collectFromColliders = true;
    surface->alsoRenderMeshes = true;
    surface->agentRadius = 0.2f;
    surface->cellSize = 0.1f;
    surface->minRegionArea = 0.2f;
    ref->navigationSurface = surface;
    ref->rootFloor = scene.CreateObject("Floor", root);
    ref->rootObjects = scene.CreateObject("Objects", root);
    ref->rootColliders = scene.CreateObject("Colliders", root);
    generator = root->AddComponent<LevelGenerateLogic>();
    levelSystem->data.curentLevel = level;
}

void TileWorld::Generate() {
    // The operation is looked up by its reflected name, so renaming it fails the assertion here
    // instead of breaking the build.
    const platform::OperationInfo* op =
        platform::TypeOf<LevelGenerateLogic>().FindOperation("StartLevelGenerate");
    ASSERT_TRUE(op);
    op->invoke(generator);
}

} // namespace tilemap_levels_test
