// Mesh combining: one mesh per root with one sub-mesh per material, inactive parts left out, the
// root's placement kept, the optional mesh collider, and level preparation.
#include "core/game_feature.h"
#include "core/level_feature.h"
#include "platform/app/log.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "tilemap/combine_mesh.h"
#include "tilemap/level_prepare_logic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace game;
using platform::Material;
using platform::Mesh;
using platform::Object;
using platform::Vec3;

class CombineTest : public ::testing::Test {
  protected:
    platform::Scene scene;
    std::shared_ptr<Material> A = std::make_shared<Material>(), B = std::make_shared<Material>(),
                              C = std::make_shared<Material>();
    std::vector<std::string> log;

    CombineTest() {
        scene.time().fixedFrameDuration = 1.0f / 30.0f;
        platform::log::SetSink([](std::string_view line, bool, void* self) {
            static_cast<CombineTest*>(self)->log.emplace_back(line);
        }, this);
    }
    ~CombineTest() override { platform::log::SetSink(nullptr, nullptr); }

    // A unit box with `subMeshes` sub-meshes (the box's faces split between them).
    static std::shared_ptr<Mesh> BoxMesh(int subMeshes) {
        auto mesh = std::make_shared<Mesh>(platform::CreateBox());
        if (subMeshes == 2) {
            std::vector<uint32_t> all = mesh->AllTriangles();
            mesh->SetTriangles({all.begin(), all.begin() + 6}, 0);
            mesh->SetTriangles({all.begin() + 6, all.end()}, 1);
        }
        return mesh;
    }
    Object* Piece(Object* parent, Vec3 at, std::vector<std::shared_ptr<Material>> materials, int subMeshes = 1) {
        Object* o = scene.CreateObject("Piece", parent);
        o->transform().SetPosition(at);
        o->AddComponent<platform::MeshFilter>()->sharedMesh = BoxMesh(subMeshes);
        auto* r = o->AddComponent<platform::MeshRenderer>();
        for (auto& m : materials)
            r->sharedMaterials.push_back(m);
        return o;
    }
    static const Mesh& CombinedOf(const Object& root) { return *root.GetComponent<platform::MeshFilter>()->mesh(); }
    static std::vector<const Material*> MaterialsOf(const Object& root) {
        std::vector<const Material*> out;
        for (const auto& m : root.GetComponent<platform::MeshRenderer>()->sharedMaterials)
            out.push_back(m.get());
        return out;
    }
};

TEST_F(CombineTest, OneSubMeshPerMaterialInFirstUseOrder) {
    Object* root = scene.CreateObject("Root");
    Piece(root, {0, 0, 0}, {A});
    Piece(root, {2, 0, 0}, {A});
    Piece(root, {4, 0, 0}, {A, B}, 2);
    CombineMesh::Init(root, false);
    scene.Step(1.0f / 30.0f);
    EXPECT_TRUE(root->children().empty());
    const Mesh& mesh = CombinedOf(*root);
    ASSERT_EQ(mesh.SubMeshCount(), 2);
    EXPECT_EQ(MaterialsOf(*root), (std::vector<const Material*>{A.get(), B.get()}));
    EXPECT_EQ(mesh.Triangles(0).size() / 3, 12u + 12u + 2u); // two whole boxes and the A part of the third
    EXPECT_EQ(mesh.Triangles(1).size() / 3, 10u);
    std::string why;
    EXPECT_TRUE(mesh.Validate(&why)) << why;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "CombineMeshes Complete: Root");
}

TEST_F(CombineTest, InactivePartsAndMeshlessRenderersAddNothing) {
    Object* root = scene.CreateObject("Root");
    Object* piece = Piece(root, {0, 0, 0}, {A});
    Object* hidden = Piece(piece, {0, 1, 0}, {B}); // a hidden border under a visible piece
    hidden->SetActive(false);
    const platform::Ref<Object> hiddenRef(hidden); // taken while it lives: the pointer dangles later
    Object* meshless = scene.CreateObject("Label", root);
    meshless->AddComponent<platform::MeshRenderer>()->sharedMaterials.push_back(C);
    Piece(root, {1, 0, 0}, {B});
    CombineMesh::Init(root, false);
    // Sub-mesh k is drawn with material k: C, which draws nothing, takes no slot.
    EXPECT_EQ(MaterialsOf(*root), (std::vector<const Material*>{A.get(), B.get()}));
    EXPECT_EQ(CombinedOf(*root).SubMeshCount(), 2);
    EXPECT_EQ(CombinedOf(*root).Triangles(1).size() / 3, 12u); // only the active B box
    scene.Step(1.0f / 30.0f);
    EXPECT_TRUE(root->children().empty());
    EXPECT_FALSE(hiddenRef);
}

TEST_F(CombineTest, ARootAwayFromTheOriginKeepsItsPlaceAndThePiecesTheirs) {
    Object* root = scene.CreateObject("Root");
    root->transform().SetPosition({5, 0, 5});
    Piece(root, {6, 0, 5}, {A});
    Piece(root, {5, 0, 8}, {A});
    CombineMesh::Init(root, false);
    EXPECT_EQ(root->transform().position(), Vec3(5, 0, 5));
    const platform::Bounds b = CombinedOf(*root).GetBounds();
    // Expressed relative to the root, drawn where the boxes stood: x 4.5..6.5, z 4.5..8.5.
    EXPECT_NEAR(glm::distance(b.Min(), Vec3(-0.5f, -0.5f, -0.5f)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(root->transform().TransformPoint(b.Min()), Vec3(4.5f, -0.5f, 4.5f)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(root->transform().TransformPoint(b.Max()), Vec3(6.5f, 0.5f, 8.5f)), 0, 1e-5f);
}

TEST_F(CombineTest, TheMeshColliderIsConvexAndHoldsTheCombinedMesh) {
    Object* root = scene.CreateObject("Root");
    Piece(root, {0, 0, 0}, {A});
    Piece(root, {3, 0, 0}, {B});
    CombineMesh::Init(root, true);
    auto* collider = root->GetComponent<platform::MeshCollider>();
    ASSERT_TRUE(collider);
    EXPECT_TRUE(collider->convex);
    ASSERT_TRUE(collider->sharedMesh);
    EXPECT_EQ(collider->sharedMesh->positions, CombinedOf(*root).Vertices());
    EXPECT_EQ(collider->sharedMesh->indices, CombinedOf(*root).AllTriangles());
    CombineMesh::Init(nullptr, true); // ignored
    EXPECT_EQ(log.back(), "CombineMeshes Complete: Root");
}

// The root sits among other pieces of the scene, before and after it in the hierarchy and beside it
// under one parent: only its own mesh and its descendants' are merged.
TEST_F(CombineTest, CombiningAgainMergesTheRootsOwnMeshWithNewChildren) {
    Object* level = scene.CreateObject("Level");
    Object* before = Piece(level, {-2, 0, 0}, {A});
    Object* root = scene.CreateObject("Root", level);
    Object* after = Piece(level, {9, 0, 0}, {B});
    Piece(root, {0, 0, 0}, {A});
    CombineMesh::Init(root, false);
    scene.Step(1.0f / 30.0f);
    Piece(root, {2, 0, 0}, {B});
    CombineMesh::Init(root, false);
    EXPECT_EQ(MaterialsOf(*root), (std::vector<const Material*>{A.get(), B.get()}));
    EXPECT_EQ(CombinedOf(*root).TriangleCount(), 24u);
    scene.Step(1.0f / 30.0f);
    CombineMesh::Init(root, false); // nothing new: its own mesh again, the sibling after it left out
    EXPECT_EQ(CombinedOf(*root).TriangleCount(), 24u);
    for (Object* o : {before, after}) EXPECT_EQ(CombinedOf(*o).TriangleCount(), 12u) << o->name();
}

TEST_F(CombineTest, LevelPreparationCombinesEveryListedRootAtCreation) {
    Object* systems = scene.CreateObject("Systems");
    systems->SetActive(false);
    auto* levelSystem = systems->AddComponent<LevelSystem>();
    Object* levelRoot = scene.CreateObject("Level");
    auto* level = levelRoot->AddComponent<LevelObject>();
    Object* rocks = scene.CreateObject("Rocks", levelRoot);
    Object* trees = scene.CreateObject("Trees", levelRoot);
    Piece(rocks, {0, 0, 0}, {A});
    Piece(trees, {1, 0, 0}, {B});
    Piece(trees, {2, 0, 0}, {B});
    level->CombiObjects = {rocks, trees};
    levelSystem->data.curentLevel = level;
    systems->AddComponent<LevelPrepareLogic>();
    systems->SetActive(true); // creation
    for (Object* root : {rocks, trees}) {
        ASSERT_TRUE(root->GetComponent<platform::MeshFilter>());
        EXPECT_EQ(CombinedOf(*root).SubMeshCount(), 1);
    }
    EXPECT_EQ(CombinedOf(*trees).TriangleCount(), 24u);
    EXPECT_EQ(log.back(), "CombineMeshes Complete: Trees");
}

} // namespace
