#include "platform/render/mesh.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

// Every triangle's clockwise face normal agrees with the vertex normals and points away from the
// centre (all primitives are convex or, for the plane and quad, face their declared side).
void ExpectOutwardClockwise(const Mesh& m, const std::string& what) {
    ASSERT_TRUE(m.Validate()) << what;
    ASSERT_EQ(m.Normals().size(), m.Vertices().size()) << what;
    const auto& v = m.Vertices();
    const auto& n = m.Normals();
    const auto& t = m.Triangles(0);
    ASSERT_GT(t.size(), 0u) << what;
    for (size_t i = 0; i < t.size(); i += 3) {
        Vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        Vec3 face = Cross(b - a, c - a);
        Vec3 avg = n[t[i]] + n[t[i + 1]] + n[t[i + 2]];
        ASSERT_GT(Dot(face, avg), 0) << what << " triangle " << i / 3;
        if (what != "plane" && what != "quad") {
            ASSERT_GT(Dot(face, (a + b + c) / 3.0f), 0) << what << " triangle " << i / 3;
        }
    }
    for (const Vec3& nn : n)
        ASSERT_NEAR(Length(nn), 1.0f, 1e-4f) << what;
}

TEST(MeshTest, PrimitivesFaceOutwardWithClockwiseWinding) {
    const std::pair<const char*, Mesh> cases[] = {
        {"box", CreateBox(Vec3(1, 2, 3))},
        {"sphere", CreateSphere()},
        {"cylinder", CreateCylinder()},
        {"capsule", CreateCapsule()},
        {"cone", CreateCone()},
        {"plane", CreatePlane(Vec2(4), 3)},
        {"quad", CreateQuad()},
    };
    for (const auto& [name, mesh] : cases)
        ExpectOutwardClockwise(mesh, name);
}

TEST(MeshTest, PrimitiveShapesHaveTheirSizes) {
    struct Case {
        Mesh mesh;
        Vec3 extents;
    };
    const Case cases[] = {
        {CreateBox(Vec3(1, 2, 3)), {0.5f, 1, 1.5f}},
        {CreateSphere(0.5f), {0.5f, 0.5f, 0.5f}},
        {CreateCylinder(0.5f, 2), {0.5f, 1, 0.5f}},
        {CreateCapsule(0.5f, 3), {0.5f, 1.5f, 0.5f}},
        {CreateCone(1, 2), {1, 1, 1}},
        {CreatePlane(Vec2(10, 6), 2), {5, 0, 3}},
        {CreateQuad(Vec2(2, 1)), {1, 0.5f, 0}},
    };
    for (const Case& c : cases)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.mesh.GetBounds().extents[k], c.extents[k], 1e-4f) << c.mesh.name << k;
    EXPECT_EQ(CreateBox().TriangleCount(), 12u);
    EXPECT_EQ(CreatePlane(Vec2(1), 3).TriangleCount(), 18u);
    // The quad faces a camera looking along +z; the plane faces up.
    EXPECT_EQ(CreateQuad().Normals()[0], Vec3(0, 0, -1));
    EXPECT_EQ(CreatePlane().Normals()[0], Vec3(0, 1, 0));
}

TEST(MeshTest, ValidateNamesTheFault) {
    Mesh m;
    m.name = "piece";
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    m.SetTriangles({0, 1, 2});
    EXPECT_TRUE(m.Validate());
    const std::pair<std::function<void(Mesh&)>, std::string> faults[] = {
        {[](Mesh& x) {
             x.SetTriangles({0, 1, 3});
         },
         "out of range"},
        {[](Mesh& x) {
             x.SetTriangles({0, 1});
         },
         "multiple of 3"},
        {[](Mesh& x) {
             x.SetNormals({{0, 1, 0}});
         },
         "normals"},
        {[](Mesh& x) {
             x.SetUV({{0, 0}, {1, 1}});
         },
         "UVs"},
        {[](Mesh& x) { x.SetColors({Color(1)}); }, "colours"},
    };
    for (const auto& [breakIt, expected] : faults) {
        Mesh bad = m;
        breakIt(bad);
        std::string error;
        EXPECT_FALSE(bad.Validate(&error)) << expected;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        EXPECT_NE(error.find("piece"), std::string::npos) << error;
    }
}

TEST(MeshTest, CopiesAndMovesNeverShareAnId) {
    Mesh a = CreateBox();
    Mesh b = a;
    EXPECT_NE(a.Id(), b.Id());
    const uint64_t id = a.Id();
    Mesh c = std::move(a);
    EXPECT_EQ(c.Id(), id);
    EXPECT_NE(a.Id(), id); // NOLINT: the moved-from mesh is empty and distinct
    const uint32_t v = c.Version();
    c.SetVertices(c.Vertices());
    EXPECT_GT(c.Version(), v);
}

// Three pieces: two single sub-mesh boxes drawn with A, one two-sub-mesh piece drawn with A and B.
TEST(MeshTest, MergeGroupsPerEntryOrIntoOne) {
    Mesh box = CreateBox();
    Mesh two = CreateBox();
    two.SetTriangles(std::vector<uint32_t>(box.Triangles(0).begin(), box.Triangles(0).begin() + 6), 1);
    const Mat4 m1 = TRS(Vec3(5, 0, 5), QuatIdentity, Vec3(1));
    const Mat4 m2 = TRS(Vec3(-5, 0, 0), Euler(0, 90, 0), Vec3(2));
    const MergeEntry groupA[] = {{&box, 0, m1}, {&box, 0, m2}, {&two, 0, Mat4(1.0f)}};
    const MergeEntry groupB[] = {{&two, 1, Mat4(1.0f)}};
    Mesh a, b;
    ASSERT_TRUE(MergeMeshes(groupA, true, a));
    ASSERT_TRUE(MergeMeshes(groupB, true, b));
    EXPECT_EQ(a.SubMeshCount(), 1);
    EXPECT_EQ(a.TriangleCount(), 36u);
    EXPECT_EQ(a.Vertices().size(), 72u);
    EXPECT_EQ(b.Vertices().size(), 4u) << "only the vertices the sub-mesh uses are copied";
    // Pieces sit where their matrices put them.
    EXPECT_NEAR(a.GetBounds().Max().x, 5.5f, 1e-5f);
    EXPECT_NEAR(a.GetBounds().Min().x, -6.0f, 1e-5f);

    const MergeEntry groups[] = {{&a, 0, Mat4(1.0f)}, {&b, 0, Mat4(1.0f)}};
    Mesh final;
    ASSERT_TRUE(MergeMeshes(groups, false, final));
    ASSERT_EQ(final.SubMeshCount(), 2);
    EXPECT_EQ(final.Triangles(0).size(), 36u * 3);
    EXPECT_EQ(final.Triangles(1).size(), 2u * 3);
    EXPECT_TRUE(final.Validate());

    // The same in one pass: groups of entries, one sub-mesh each.
    const MergeEntry all[] = {groupA[0], groupA[1], groupA[2], groupB[0]};
    const size_t ends[] = {3, 4};
    Mesh direct;
    ASSERT_TRUE(MergeMeshGroups(all, ends, direct));
    EXPECT_EQ(direct.Vertices(), final.Vertices());
    EXPECT_EQ(direct.Normals(), final.Normals());
    EXPECT_EQ(direct.Triangles(0), final.Triangles(0));
    EXPECT_EQ(direct.Triangles(1), final.Triangles(1));
    const size_t shortEnds[] = {3};
    EXPECT_FALSE(MergeMeshGroups(all, shortEnds, direct)) << "every entry belongs to a group";

    // An empty group still yields an (empty) mesh, and becomes an empty sub-mesh.
    Mesh empty;
    ASSERT_TRUE(MergeMeshes({}, true, empty));
    EXPECT_EQ(empty.SubMeshCount(), 1);
    EXPECT_EQ(empty.TriangleCount(), 0u);
}

TEST(MeshTest, MergeTransformsNormalsAndKeepsMirroredFacesOutward) {
    Mesh box = CreateBox();
    // The second copy differs only in its translation: it reuses the first one's transformed piece.
    const Vec3 centres[] = {Vec3(0), Vec3(6, -2, 1)};
    const MergeEntry entries[] = {{&box, 0, TRS(centres[0], Euler(0, 0, 30), Vec3(-1, 3, 1))},
                                  {&box, 0, TRS(centres[1], Euler(0, 0, 30), Vec3(-1, 3, 1))}};
    Mesh out;
    ASSERT_TRUE(MergeMeshes(entries, true, out));
    const auto& v = out.Vertices();
    const auto& n = out.Normals();
    const auto& t = out.Triangles(0);
    for (size_t i = 0; i < t.size(); i += 3) {
        const Vec3 centre = centres[t[i] / box.Vertices().size()];
        Vec3 face = Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        EXPECT_GT(Dot(face, n[t[i]]), 0) << i / 3;
        EXPECT_GT(Dot(face, v[t[i]] - centre), 0) << i / 3; // outward from the box centre
        EXPECT_NEAR(Dot(Normalize(face), n[t[i]]), 1.0f, 1e-4f) << "normals follow non-uniform scale";
    }
}

// Every vertex and normal against the formula, for a turn that keeps lengths, a non-uniform scale
// whose determinant is 1 (so it looks length-keeping to a careless test) and a piece whose vertex
// count is not a multiple of four; then the same merge into a mesh that holds a
// larger earlier result, and into a mesh that is itself one of the sources.
TEST(MeshTest, MergeMatchesTheFormulaWhereverTheResultIsBuilt) {
    Mesh box = CreateBox();
    Mesh cone = CreateCone(0.5f, 1.0f, 7);
    ASSERT_NE(cone.Vertices().size() % 4, 0u);
    const Mat4 turned = TRS(Vec3(4, 0, 2), Euler(0, 90, 0), Vec3(1));
    const Mat4 squashed = TRS(Vec3(-3, 1, 0), Euler(10, 20, 30), Vec3(2, 0.5f, 1)); // determinant 1
    // The last two repeat earlier linear parts elsewhere, so they copy those pieces' transformed
    // vertices and bounds rather than transform their own.
    const MergeEntry entries[] = {{&box, 0, turned},
                                  {&cone, 0, squashed},
                                  {&box, 0, squashed},
                                  {&box, 0, TRS(Vec3(-9, 5, 3), Euler(0, 90, 0), Vec3(1))},
                                  {&cone, 0, TRS(Vec3(2, -7, 11), Euler(10, 20, 30), Vec3(2, 0.5f, 1))}};
    auto check = [&](const Mesh& out) {
        size_t k = 0;
        for (const MergeEntry& e : entries) {
            const Mat3 normalMatrix = glm::transpose(glm::inverse(Mat3(e.matrix)));
            for (size_t i = 0; i < e.mesh->Vertices().size(); ++i, ++k) {
                const Vec3 p = Vec3(e.matrix * Vec4(e.mesh->Vertices()[i], 1));
                const Vec3 n = Normalize(normalMatrix * e.mesh->Normals()[i]);
                ASSERT_LT(Length(out.Vertices()[k] - p), 1e-5f) << k;
                ASSERT_LT(Length(out.Normals()[k] - n), 1e-5f) << k;
            }
        }
        EXPECT_EQ(k, out.Vertices().size());
        Mesh recalculated = out;
        recalculated.RecalculateBounds();
        EXPECT_EQ(out.GetBounds().center, recalculated.GetBounds().center);
        EXPECT_EQ(out.GetBounds().extents, recalculated.GetBounds().extents);
        EXPECT_TRUE(out.Validate());
    };
    Mesh fresh;
    ASSERT_TRUE(MergeMeshes(entries, true, fresh));
    check(fresh);

    Mesh reused = CreateSphere(); // more vertices and a larger index list than the result
    const uint32_t version = reused.Version();
    ASSERT_TRUE(MergeMeshes(entries, true, reused));
    check(reused);
    EXPECT_GT(reused.Version(), version);
    EXPECT_EQ(reused.Triangles(0), fresh.Triangles(0));

    Mesh self = CreateCone(0.5f, 1.0f, 7);
    const MergeEntry fromSelf[] = {entries[0], {&self, 0, squashed}, entries[2], entries[3], {&self, 0, entries[4].matrix}};
    ASSERT_TRUE(MergeMeshes(fromSelf, true, self));
    EXPECT_EQ(self.Vertices(), fresh.Vertices());
    EXPECT_EQ(self.Triangles(0), fresh.Triangles(0));
}

TEST(MeshTest, MergeRejectsBadEntriesAndLeavesOutputAlone) {
    Mesh box = CreateBox();
    Mesh out = CreateQuad();
    const uint64_t before = out.TriangleCount();
    std::string error;
    const MergeEntry badSub[] = {{&box, 1, Mat4(1.0f)}};
    EXPECT_FALSE(MergeMeshes(badSub, true, out, &error));
    EXPECT_NE(error.find("sub-mesh 1"), std::string::npos);
    const MergeEntry noMesh[] = {{nullptr, 0, Mat4(1.0f)}};
    EXPECT_FALSE(MergeMeshes(noMesh, false, out, &error));
    EXPECT_EQ(out.TriangleCount(), before);
}

} // namespace
