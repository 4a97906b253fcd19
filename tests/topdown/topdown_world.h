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
#include "support/topdown_features.h"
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
    World();

    // A box with a render mesh and a collider under the level (walls cut cones and paths).
    platform::Object* AddBlock(const std::string& name, Vec3 centre, Vec3 size);
    void BuildNavMesh() { ASSERT_TRUE(surface->BuildNavMesh().polygonCount > 0); }

    EnemyObject* AddGuard(const std::string& name, Vec3 position, EnemyState state,
                          std::vector<Vec3> route = {});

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
