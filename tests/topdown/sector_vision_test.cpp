// Vision cones: the uncut fan, cuts at walls, reshaping only after a move, and the point test.
#include "topdown/sector_vision.h"
#include "topdown_world.h"

#include <cmath>

namespace topdown_test {
namespace {

SectorVision* AddCone(World& w, Vec3 position, int angle = 45, int step = 5) {
    platform::Object* o = w.scene.CreateObject("Cone");
    o->transform().SetPosition(position);
    o->AddComponent<platform::MeshFilter>();
    auto* cone = o->AddComponent<SectorVision>();
    cone->angle = angle;
    cone->step = step;
    return cone;
}

TEST(VisionCone, TheUncutFanHasOneVertexPerDegreeFromPlusXTowardsPlusZ) {
    World w;
    SectorVision* cone = AddCone(w, {0, 0, 0});
    auto fan = cone->SectorInit();
    ASSERT_EQ(fan->Vertices().size(), 46u);
    EXPECT_EQ(fan->TriangleCount(), 44u);
    ExpectNear(fan->Vertices()[1], {5, 0, 0});
    const float theta = 44 * 0.017453292f;
    ExpectNear(fan->Vertices()[45], {5 * std::cos(theta), 0, 5 * std::sin(theta)});
    EXPECT_EQ(fan->UV()[0], platform::Vec2(0.5f, 0.5f));
    EXPECT_EQ(fan->UV()[1], platform::Vec2(1, 0.5f));
    cone->angle = 2;
    EXPECT_EQ(cone->SectorInit()->Triangles(0), (std::vector<uint32_t>{2, 1, 0}));
}

TEST(VisionCone, AWallCutsTheRaysThatHitItOnly) {
    World w;
    w.AddBlock("Wall", Vec3(2.25f, 0.5f, -1), Vec3(0.5f, 1, 2.2f)); // crosses the x axis at x = 2
    SectorVision* cone = AddCone(w, {0, 0.2f, 0});
    w.Step(2); // the fan is installed before the first frame, shaped at the next physics step
    const platform::Mesh& mesh = *cone->mesh();
    ExpectNear(mesh.Vertices()[1], {2, 0, 0}, 1e-3f);
    EXPECT_NEAR(mesh.UV()[1].x, 0.7f, 1e-4f);
    EXPECT_NEAR(mesh.UV()[1].y, 0.5f, 1e-4f);
    // Rays that pass the wall's end (z above 0.1 at x = 2) keep their full length.
    ExpectNear(mesh.Vertices()[45], cone->SectorInit()->Vertices()[45]);
    EXPECT_TRUE(cone->Contains({1.5f, 0, 0.05f}));
    EXPECT_FALSE(cone->Contains({3, 0, 0.05f})) << "behind the wall";
    EXPECT_TRUE(cone->Contains({4, 0, 2})) << "beside the wall, in the fan";
    EXPECT_FALSE(cone->Contains({-1, 0, 1})) << "outside the fan's angle";
}

TEST(VisionCone, AStandingConeCastsNoLinesAndAMovedOneReshapesOnce) {
    World w;
    SectorVision* cone = AddCone(w, {0, 0.2f, 0});
    w.Step(2); // installed before the first frame; the first physics step after that shapes it
    const uint64_t before = platform::LinecastAllCount();
    w.Step(30);
    EXPECT_EQ(platform::LinecastAllCount(), before) << "a second of standing still";
    cone->transform().SetPosition({0.5f, 0.2f, 0});
    w.Step(); // one frame of 1/30 s holds one or two physics steps: only the first reshapes
    EXPECT_EQ(platform::LinecastAllCount(), before + 45);
    cone->transform().SetLocalScale({1, 1, 1.0000001f}); // within float noise: no move
    w.Step();
    EXPECT_EQ(platform::LinecastAllCount(), before + 45);
}

} // namespace
} // namespace topdown_test
