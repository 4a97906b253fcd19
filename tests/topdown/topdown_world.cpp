/*
 * Builds the small world that the top-down tests share: the features, a 14 x 14 floor and an armed
 * hero, all created in one batch so that they enter the scene together. The presets and settings
 * come first because the components and features take them, and the level and box mesh have to
 * exist before a block is added. No navigation mesh is built here; tests that need one add their
 * walls and then ask for it.
 */
#include "topdown/topdown_world.h"

namespace topdown_test {

World::World() {
    scene.time().fixedFrameDuration = 1.0f / 30;
    db.AddRoot(std::string(IRONSTRIDE_SOURCE_DIR) + "/assets");
    std::string error;
    heroSettings = std::make_shared<HeroSettings>();
    heroSettings->pathLine = db.Load<platform::Template>("topdown/actors/hero_path_line.json", &error);
    enemiesSettings = std::make_shared<EnemiesSettings>();
    enemiesSettings->pathLine = db.Load<platform::Template>("topdown/actors/guard_path_line.json", &error);
    EXPECT_TRUE(heroSettings->pathLine && enemiesSettings->pathLine) << error;
    box = std::make_shared<platform::Mesh>(platform::CreateBox());
    sword = std::make_shared<ItemPreset>();
    sword->attackDistance = 1.5f;
    heroPreset = std::make_shared<HeroPreset>();
    heroPreset->speedMove = 3;

    scene.BeginBatch();
    std::vector<platform::Object*> roots;
    // Roots made by this lambda are recorded for EndBatch, and the features add theirs to the same
    // list. Blocks are children of the level and are not listed.
    auto root = [&](const char* name) {
        roots.push_back(scene.CreateObject(name));
        return roots.back();
    };
    TopDownFeatures features = AddTopDownFeatures(scene, {.enemiesSettings = enemiesSettings,
                                                          .heroSettings = heroSettings,
                                                          .animationAndSound = true,
                                                          .batchRoots = &roots});
    pathFeature = features.paths;
    enemiesFeature = features.enemies;
    heroFeature = features.heroes;
    level = root("Level");
    surface = level->AddComponent<platform::NavMeshSurface>();
    surface->agentRadius = 0.4f;
    // Centred at -0.1 and 0.2 thick, so the top is at y = 0; it spans -2 to 12 in x and z.
    AddBlock("Floor", Vec3(5, -0.1f, 5), Vec3(14, 0.2f, 14));
    platform::Object* h = root("Hero");
    hero = h->AddComponent<HeroComponent>();
    hero->Preset = heroPreset;
    auto* weapon = h->AddComponent<ItemComponent>();
    weapon->Preset = sword;
    hero->currentWeapon = weapon;
    heroFeature->Data.currentHero = hero;
    scene.EndBatch(roots);
}

platform::Object* World::AddBlock(const std::string& name, Vec3 centre, Vec3 size) {
    platform::Object* o = scene.CreateObject(name, level);
    o->transform().SetPosition(centre);
    // The shared box has sides of 1, so the scale is the size in units.
    o->transform().SetLocalScale(size);
    o->AddComponent<platform::MeshFilter>()->sharedMesh = box;
    o->AddComponent<platform::BoxCollider>();
    return o;
}

EnemyObject* World::AddGuard(const std::string& name, Vec3 position, EnemyState state,
                             std::vector<Vec3> route) {
    // Qualified because the plain name would find this member first and not the free function.
    return topdown_test::AddGuard(scene, *enemiesFeature, name, position, state, std::move(route));
}

} // namespace topdown_test
