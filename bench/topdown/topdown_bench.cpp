// The top-down actors on a 48 x 48 level: seven long walls across it, each open at one end in turn,
// so that a path from one corner to the other winds through eight corridors.
//
//   PathQueryAndStrip   one navigation query corner to corner plus the drawn strip (curve, mesh, arrow)
//   GuardsFrame/1       a whole frame (1/30 s) of 20 guards patrolling the corridors with their cones
//   GuardsFrame/0       the same frame without cones
//   ConeReshape         one cone reshape: 45 line casts in one batch and the fan rewritten
//   RawBullet45         the same 45 segments as bare Bullet closest-hit ray tests
#include "core/game_feature.h"
#include "platform/assets/asset_database.h"
#include "platform/nav/nav_components.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/world_impl.h"
#include "support/topdown_features.h"
#include "topdown/enemies_logic.h"
#include "topdown/path_mesh_creator.h"
#include "topdown/sector_vision.h"

#include <benchmark/benchmark.h>

using namespace game;
using platform::Vec3;

namespace {

// Walls stand 6 units apart, so 48 / 6 gives the eight corridors; the wall and guard positions
// below use that 6 directly and have to change along with this value.
constexpr float LevelSize = 48;

// The world each benchmark builds for itself. Members are destroyed in reverse order, so with db
// declared before scene the objects are gone before the database that loaded their assets.
struct Level {
    platform::AssetDatabase db;
    platform::Scene scene;
    std::shared_ptr<platform::Mesh> box = std::make_shared<platform::Mesh>(platform::CreateBox());
    PathFeature* paths = nullptr;
    EnemiesFeature* enemies = nullptr;
    platform::Object* root = nullptr;

    explicit Level(int guards, bool cones) {
        // With a fixed frame length the guards cover the same ground per step however fast the
        // machine is.
        scene.time().fixedFrameDuration = 1.0f / 30;
        db.AddRoot(std::string(IRONSTRIDE_SOURCE_DIR) + "/assets");
        auto enemiesSettings = std::make_shared<EnemiesSettings>();
        enemiesSettings->pathLine = db.Load<platform::Template>("topdown/actors/guard_path_line.json");
        topdown_test::TopDownFeatureOptions options;
        options.enemiesSettings = enemiesSettings; // no hero: the bench times guards and cones
        topdown_test::TopDownFeatures features = topdown_test::AddTopDownFeatures(scene, options);
        paths = features.paths;
        enemies = features.enemies;
        root = scene.CreateObject("Level");
        auto* surface = root->AddComponent<platform::NavMeshSurface>();
        surface->agentRadius = 0.4f;
        // The floor is 0.2 thick around y = -0.1, so its top lies at y = 0, the height of the
        // guards and of the path's ends.
        Block(Vec3(LevelSize / 2, -0.1f, LevelSize / 2), Vec3(LevelSize, 0.2f, LevelSize));
        for (int i = 1; i <= 7; ++i) {
            // Odd walls span z 0 to 42 and leave the high end open, even ones span 6 to 48 and
            // leave the low end open. Wall 1 is therefore centred at z = 21 and wall 2 at 27, both
            // 42 long.
            const float z0 = i % 2 ? 0 : 6, z1 = i % 2 ? LevelSize - 6 : LevelSize;
            Block(Vec3(6.0f * float(i), 0.75f, (z0 + z1) / 2), Vec3(0.6f, 1.5f, z1 - z0));
        }
        // Baked once the floor and walls exist, so the corridors are in it, and before the guards
        // are made, so they are not.
        surface->BuildNavMesh();
        for (int g = 0; g < guards; ++g) {
            // x is the middle of a corridor and wraps after eight guards while z keeps growing:
            // guard 0 starts at (3, 4), guard 19 at (21, 36.3), still short of the patrol point at
            // z = 44.
            const float x = 6.0f * float(g % 8) + 3, z = 4 + 1.7f * float(g);
            platform::Object* o = scene.CreateObject("Guard " + std::to_string(g + 1));
            o->transform().SetPosition({x, 0, z});
            auto* guard = o->AddComponent<EnemyObject>();
            guard->state = EnemyState::Patrol;
            guard->pathPatrol = {{x, 0, z}, {x, 0, LevelSize - 4}, {x + 1.5f, 0, LevelSize - 3}};
            enemies->Data.enemies.push_back(guard);
            if (cones) AddCone(o);
        }
    }
    // The size is applied as scale, which relies on the mesh and the collider being one unit wide.
    // Both share the object's transform, so a wall looks as large as it collides.
    void Block(Vec3 centre, Vec3 size) {
        platform::Object* o = scene.CreateObject("Block", root);
        o->transform().SetPosition(centre);
        o->transform().SetLocalScale(size);
        o->AddComponent<platform::MeshFilter>()->sharedMesh = box;
        o->AddComponent<platform::BoxCollider>();
    }
    // The cone is a child of the guard, so it moves and turns with it. The returned component is
    // what ConeWorld keeps to reshape by hand.
    SectorVision* AddCone(platform::Object* guard) {
        platform::Object* o = scene.CreateObject("Vision", guard);
        o->transform().SetLocalPosition({0, 0.06f, 0});
        o->transform().SetLocalEulerAngles({0, -67.5f, 0});
        o->AddComponent<platform::MeshFilter>();
        return o->AddComponent<SectorVision>();
    }
};

void PathQueryAndStrip(benchmark::State& state) {
    Level level(0, false);
    // Loaded before the loop, so reading the asset is not part of the timing.
    auto line = level.db.Load<platform::Template>("topdown/actors/hero_path_line.json");
    std::size_t corners = 0;
    for (auto _ : state) {
        PathComponent* path =
            level.paths->Raise().GetPathFromNavMesh({1, 0, 1}, {LevelSize - 1, 0, LevelSize - 1}).value_or(nullptr);
        path->pathLine = line;
        level.paths->Raise().PathDrawLine(path);
        corners += path->points.size();
        // Clean-up is untimed. The list is emptied before the object is destroyed, so it holds no
        // entry for a dead path, and each iteration starts without earlier strips.
        state.PauseTiming();
        level.paths->Data.paths.clear();
        level.scene.DestroyImmediate(&path->object());
        state.ResumeTiming();
    }
    // Points per path on average; a sudden drop means the route no longer winds around the walls.
    state.counters["corners"] = double(corners) / double(state.iterations());
}

void GuardsFrame(benchmark::State& state) {
    Level level(20, state.range(0) != 0);
    // One untimed frame keeps the first step of the new objects out of the measurement.
    level.scene.Step(0);
    for (auto _ : state)
        level.scene.Step(0);
}

// Common setup of ConeReshape and RawBullet45: one cone, and its fan copied out as world-space
// segments so that both can be compared on the same geometry.
struct ConeWorld {
    Level level{0, false};
    SectorVision* cone = nullptr;
    std::vector<platform::LineCast> segments;
    ConeWorld() {
        platform::Object* guard = level.scene.CreateObject("Guard");
        // x = 9 is midway between the walls at 6 and 12, whose faces are 2.7 units away on either
        // side; both walls reach past z = 20.
        guard->transform().SetPosition({9, 0, 20}); // in a corridor: the walls cut the fan
        cone = level.AddCone(guard);
        level.scene.Step(0);
        level.scene.Step(0);
        const platform::Transform& t = cone->transform();
        const std::vector<Vec3>& fan = cone->SectorInit()->Vertices();
        // Vertex 0 is the tip and the others lie on the rim, so 46 vertices give 45 segments from
        // tip to rim.
        for (std::size_t k = 1; k < fan.size(); ++k)
            segments.push_back({t.TransformPoint(fan[0]), t.TransformPoint(fan[k])});
    }
};

void ConeReshape(benchmark::State& state) {
    ConeWorld w;
    platform::Mesh& mesh = *w.cone->GetComponent<platform::MeshFilter>()->ownMesh();
    // Read after the setup, whose own casts would otherwise be counted; only the difference is
    // reported.
    const uint64_t before = platform::LinecastAllCount();
    for (auto _ : state) {
        w.cone->SectorMesh(mesh);
        benchmark::DoNotOptimize(mesh.Vertices().data());
    }
    state.counters["casts"] = double(platform::LinecastAllCount() - before) / double(state.iterations());
}

void RawBullet45(benchmark::State& state) {
    ConeWorld w;
    btCollisionWorld& bw = w.level.scene.Module<platform::PhysicsModule>().world.Internal().world;
    int hits = 0;
    for (auto _ : state) {
        for (const platform::LineCast& s : w.segments) {
            btVector3 from = platform::ToBt(s.start), to = platform::ToBt(s.end);
            // A new callback for each ray, because it remembers the closest hit fraction so far
            // and a reused one would ignore farther hits of the next ray.
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            // Bullet also tests the ray's group against each collider's mask. With all bits set, a
            // collider whose mask leaves out the default group is still hit.
            cb.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
            bw.rayTest(from, to, cb);
            hits += cb.hasHit();
            benchmark::DoNotOptimize(cb.m_hitPointWorld);
        }
    }
    // Segments that met a collider per pass, 45 at most.
    state.counters["hits"] = double(hits) / double(state.iterations());
}

} // namespace

BENCHMARK(PathQueryAndStrip)->Unit(benchmark::kMicrosecond);
// Both runs have the same 20 guards, so the difference between them is what the cones cost.
BENCHMARK(GuardsFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(ConeReshape)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawBullet45)->Unit(benchmark::kMicrosecond);
