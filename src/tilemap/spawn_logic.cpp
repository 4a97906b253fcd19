/*
 * Fills a grid with copies of one template when SpawnManager starts, and separately looks up the
 * hero and enemy features when LevelSpawnLogic is created; the two components share no state.
 */
#include "tilemap/spawn_logic.h"

#include "core/tools.h"
#include "platform/app/optional_reference.h"

namespace game {

void SpawnManager::OnStart() {
    if (!platform::Present(spawnTemplate, this, "spawnTemplate")) return;
    // A width of 2 and a height of 3 give six copies, from (0, 0, 0) through (0, 0, 2) to (1, 0,
    // 2). A size of zero or less gives none.
    for (int32_t x = 0; x < gridWidth; ++x)
        for (int32_t z = 0; z < gridHeight; ++z) {
            platform::Object* copy = Tools::AddObject(*spawnTemplate, nullptr, false);
            copy->transform().SetPosition({float(x), 0, float(z)});
        }
}

void SpawnManager::Describe(platform::TypeBuilder<SpawnManager>& t) {
    t.Field("spawnTemplate", &SpawnManager::spawnTemplate);
    t.Field("gridWidth", &SpawnManager::gridWidth);
    t.Field("gridHeight", &SpawnManager::gridHeight);
}

namespace {
// The first component in the scene whose registered type is `typeName` (or derives from it).
platform::Component* FindByTypeName(platform::Scene& scene, std::string_view typeName) {
    platform::Component* found = nullptr;
    scene.Walk(false, [&](platform::Object& o) {
        // Compares the registered name as text, so renaming a type means changing the string at
        // the call as well.
        for (const auto& c : o.components())
            if (c->type().name == typeName) {
                found = c.get();
                return false;
            }
        return true;
    });
    return found;
}
} // namespace

void LevelSpawnLogic::OnCreate() {
    _levelSystem = GetComponent<LevelSystem>();
    // Either reference is null when the scene has no such component, so test it before use.
    HeroFeature = FindByTypeName(scene(), "HeroFeature");
    EnemiesFeature = FindByTypeName(scene(), "EnemiesFeature");
}

void LevelSpawnLogic::Describe(platform::TypeBuilder<LevelSpawnLogic>& t) {
    t.RuntimeField("_levelSystem", &LevelSpawnLogic::_levelSystem);
    t.RuntimeField("HeroFeature", &LevelSpawnLogic::HeroFeature);
    t.RuntimeField("EnemiesFeature", &LevelSpawnLogic::EnemiesFeature);
    t.RuntimeField("_patrolPoints", &LevelSpawnLogic::_patrolPoints);
}

} // namespace game
