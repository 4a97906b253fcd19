#pragma once
// A small top-down world built in code: the path, guards and hero features with their logic
// components, a floor with walls (render meshes and box colliders) under a navigation surface, and
// the shipped line templates loaded from assets/. Frames last 1/30 s; GameSpeed is 1.
#include "core/game_feature.h"
#include "mech/spine_world.h"
#include "platform/assets/asset_database.h"
#include "platform/nav/nav_components.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "topdown/enemies_logic.h"
#include "topdown/hero_logic.h"
#include "topdown/path_mesh_creator.h"

#include <gtest/gtest.h>

namespace topdown_test {

using namespace game;
using platform::Vec3;
using spine_test::Capture;

class World {
  public:
    World() {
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
        auto root = [&](const char* name) {
            roots.push_back(scene.CreateObject(name));
            return roots.back();
        };
        root("Game")->AddComponent<GameSystem>()->data.GameSpeed = 1;
        platform::Object* paths = root("Paths");
        pathFeature = paths->AddComponent<PathFeature>();
        paths->AddComponent<PathCreateLogic>();
        paths->AddComponent<PathDrawLogic>();
        platform::Object* enemies = root("Enemies");
        enemiesFeature = enemies->AddComponent<EnemiesFeature>();
        enemiesFeature->Settings = enemiesSettings;
        enemies->AddComponent<EnemiesStateLogic>();
        enemies->AddComponent<EnemiesLookAroundLogic>();
        enemies->AddComponent<EnemiesPatrolLogic>();
        enemies->AddComponent<EnemiesRotateLogic>();
        enemies->AddComponent<EnemiesDieLogic>();
        enemies->AddComponent<EnemiesAnimationLogic>();
        platform::Object* heroes = root("Heroes");
        heroFeature = heroes->AddComponent<HeroFeature>();
        heroFeature->Settings = heroSettings;
        heroes->AddComponent<HeroTargetLogic>();
        heroes->AddComponent<HeroMoveLogic>();
        heroes->AddComponent<HeroActionLogic>();
        heroes->AddComponent<HeroAttackLogic>();
        heroes->AddComponent<HeroStateLogic>();
        heroes->AddComponent<HeroAnimationLogic>();
        heroes->AddComponent<HeroSoundLogic>();
        level = root("Level");
        surface = level->AddComponent<platform::NavMeshSurface>();
        surface->agentRadius = 0.4f;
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

    // A box with a render mesh and a collider under the level (walls cut cones and paths).
    platform::Object* AddBlock(const std::string& name, Vec3 centre, Vec3 size) {
        platform::Object* o = scene.CreateObject(name, level);
        o->transform().SetPosition(centre);
        o->transform().SetLocalScale(size);
        o->AddComponent<platform::MeshFilter>()->sharedMesh = box;
        o->AddComponent<platform::BoxCollider>();
        return o;
    }
    void BuildNavMesh() { ASSERT_TRUE(surface->BuildNavMesh().polygonCount > 0); }

    EnemyObject* AddGuard(const std::string& name, Vec3 position, EnemyState state,
                          std::vector<Vec3> route = {}) {
        platform::Object* o = scene.CreateObject(name);
        o->transform().SetPosition(position);
        auto* guard = o->AddComponent<EnemyObject>();
        guard->state = state;
        guard->pathPatrol = std::move(route);
        enemiesFeature->Data.enemies.push_back(guard);
        return guard;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            scene.Step(0);
    }
    std::vector<platform::Ref<PathComponent>>& paths() { return pathFeature->Data.paths; }

    platform::AssetDatabase db;
    platform::Scene scene;
    std::shared_ptr<HeroSettings> heroSettings;
    std::shared_ptr<EnemiesSettings> enemiesSettings;
    std::shared_ptr<platform::Mesh> box;
    std::shared_ptr<ItemPreset> sword;
    std::shared_ptr<HeroPreset> heroPreset;
    PathFeature* pathFeature = nullptr;
    EnemiesFeature* enemiesFeature = nullptr;
    HeroFeature* heroFeature = nullptr;
    HeroComponent* hero = nullptr;
    platform::Object* level = nullptr;
    platform::NavMeshSurface* surface = nullptr;
};

inline void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace topdown_test
