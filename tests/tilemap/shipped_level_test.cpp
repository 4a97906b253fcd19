// A shipped level generated headless from the fixture scene, as the top-down scene does it: the level
// is built before the first frame, each root draws one combined mesh with one draw per material,
// every wall and box cell keeps one collider, and paths go round the walls.
#include "core/level_feature.h"
#include "platform/assets/assets.h"
#include "platform/math/random.h"
#include "platform/nav/nav_components.h"
#include "platform/render/render_components.h"
#include "platform/tilemap/tilemap.h"
#include "tilemap/tilemap_records.h"

#include <gtest/gtest.h>

namespace {

using namespace game;
using platform::Object;
using platform::Vec3;

int64_t Painted(const platform::TileLayer& layer) {
    int64_t n = 0;
    for (platform::CellPosition c : layer.Bounds())
        n += layer.HasTile(c);
    return n;
}

// Where the path first crosses the vertical line x = `x` (NaN when it never does).
float CrossingZ(const std::vector<Vec3>& corners, float x) {
    for (size_t i = 1; i < corners.size(); ++i) {
        const Vec3 a = corners[i - 1], b = corners[i];
        if ((a.x - x) * (b.x - x) <= 0 && a.x != b.x) return a.z + (b.z - a.z) * (x - a.x) / (b.x - a.x);
    }
    return std::numeric_limits<float>::quiet_NaN();
}

TEST(ShippedLevel, GeneratesBeforeTheFirstFrameWithOneMeshPerRootAndAPathRoundTheWalls) {
    platform::AssetDatabase db;
    ASSERT_TRUE(db.AddRoot(IRONSTRIDE_SOURCE_DIR "/tests/tilemap/fixtures", "fixtures"));
    ASSERT_TRUE(db.AddRoot(IRONSTRIDE_SOURCE_DIR "/assets", "assets"));
    db.AddRoot(IRONSTRIDE_BINARY_DIR "/assets", "build/assets");
    std::string error;
    auto file = db.Load<platform::SceneFile>("generated_level.json", &error);
    ASSERT_TRUE(file) << error;

    platform::Random::Seed(11);
    platform::Scene scene;
    scene.time().fixedFrameDuration = 1.0f / 30.0f;
    auto& render = scene.Module<platform::RenderModule>();
    platform::InstantiateScene(scene, *file);

    LevelObject* level = LevelSystem::Data().curentLevel.Get();
    ASSERT_TRUE(level);
    const LevelRef& ref = *level->Ref;
    const platform::TileMap& map = *level->object().GetComponent<LevelTileMap>()->map;
    const int64_t walls = Painted(*map.FindTileLayer("Walls")), boxes = Painted(*map.FindTileLayer("Boxes"));
    ASSERT_GT(walls, 50);
    ASSERT_GT(boxes, 10);
    EXPECT_EQ(int64_t(ref.rootColliders->children().size()), walls + boxes);

    scene.Step(1.0f / 30.0f);
    size_t materials = 0;
    for (const Object* root : {ref.rootFloor.Get(), ref.rootObjects.Get()}) {
        SCOPED_TRACE(root->name());
        EXPECT_TRUE(root->children().empty());
        const auto* filter = root->GetComponent<platform::MeshFilter>();
        const auto* renderer = root->GetComponent<platform::MeshRenderer>();
        ASSERT_TRUE(filter && filter->mesh() && renderer);
        EXPECT_EQ(size_t(filter->mesh()->SubMeshCount()), renderer->sharedMaterials.size());
        EXPECT_GE(renderer->sharedMaterials.size(), 2u);
        materials += renderer->sharedMaterials.size();
    }
    EXPECT_EQ(render.lastFrame().items.size(), materials); // one draw per material per root
    EXPECT_EQ(int64_t(ref.rootColliders->children().size()), walls + boxes);

    // The office (west of the wall at x = 6) to the hall: the only way is the door at z 11..12.
    auto* surface = dynamic_cast<platform::NavMeshSurface*>(ref.navigationSurface.Get());
    ASSERT_TRUE(surface && surface->hasMesh()) << (surface ? surface->lastReport().error : "no surface");
    const platform::NavPath path = platform::NavMesh::CalculatePath({2, 0, 13}, {8, 0, 13});
    ASSERT_EQ(path.status, platform::NavPathStatus::Complete) << path.error;
    EXPECT_GT(path.corners.size(), 2u);
    const float z = CrossingZ(path.corners, 6.0f);
    EXPECT_GE(z, 10.5f);
    EXPECT_LE(z, 12.5f);
    // A crate block at (9..10, 12..13) lies on the straight line further east: the path bends round it.
    const platform::NavPath round = platform::NavMesh::CalculatePath({7.5f, 0, 12.5f}, {12, 0, 12.5f});
    ASSERT_EQ(round.status, platform::NavPathStatus::Complete);
    EXPECT_GT(round.corners.size(), 2u);
}

} // namespace
