// Which meshes are trusted to hide the sky, and the rectangles left for it.
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/sky_cover.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

using Kind = SkyOccluderShape::Kind;

Mesh WithTriangles(std::vector<Vec3> vertices, std::vector<uint32_t> triangles) {
    Mesh m;
    m.SetVertices(std::move(vertices));
    m.SetTriangles(std::move(triangles));
    return m;
}

// Whether pixel (x, y) lies in one of the rectangles.
bool InRects(const std::vector<SkyRect>& rects, int x, int y) {
    for (const SkyRect& r : rects)
        if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
    return false;
}

} // namespace

TEST(SkyCover, TrustsClosedConvexSolidsAndTiledFlatOutlinesOnly) {
    Mesh box = CreateBox(Vec3(1), {8, 1, 4}); // faces repeat and divide their corners
    Mesh openBox = box;
    {
        auto t = openBox.Triangles(0);
        t.resize(t.size() - 6); // one face gone
        openBox.SetTriangles(t);
    }
    Mesh flippedFace = box;
    {
        auto t = flippedFace.Triangles(0);
        std::swap(t[1], t[2]);
        flippedFace.SetTriangles(t);
    }
    // Two squares side by side with the second wound the other way: seen from one side, half shows.
    Mesh twoWindings = WithTriangles({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {2, 0, 0}, {2, 0, 1}},
                                     {0, 2, 1, 0, 3, 2, 1, 4, 2, 2, 4, 5});
    // A square ring: convex outline, hole in the middle.
    std::vector<Vec3> ring;
    for (float z : {0.f, 1.f, 2.f, 3.f})
        for (float x : {0.f, 1.f, 2.f, 3.f}) ring.push_back({x, 0, z});
    std::vector<uint32_t> ringTriangles;
    for (uint32_t j = 0; j < 3; ++j)
        for (uint32_t i = 0; i < 3; ++i) {
            if (i == 1 && j == 1) continue;
            const uint32_t a = j * 4 + i;
            ringTriangles.insert(ringTriangles.end(), {a, a + 4, a + 5, a, a + 5, a + 1});
        }
    // Two triangles over the same half of a square: the outline's area, but a hole.
    Mesh doubled = WithTriangles({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, {0, 1, 2, 0, 1, 2, 0, 1, 3});
    const struct {
        const char* name;
        Mesh mesh;
        Kind kind;
        size_t corners;
    } cases[] = {
        {"divided box", box, Kind::Solid, 8},
        {"cylinder", CreateCylinder(0.5f, 1, 12), Kind::Solid, 24},
        {"plane", CreatePlane(Vec2(2, 3), 16), Kind::Flat, 4},
        {"quad", CreateQuad(Vec2(1)), Kind::Flat, 4},
        {"box without a face", openBox, Kind::None, 0},
        {"box with a face wound inwards", flippedFace, Kind::None, 0},
        {"flat mesh of two windings", twoWindings, Kind::None, 0},
        {"ring with a hole", WithTriangles(ring, ringTriangles), Kind::None, 0},
        {"overlapping triangles", doubled, Kind::None, 0},
        {"index out of range", WithTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7}), Kind::None, 0},
    };
    for (const auto& c : cases) {
        const SkyOccluderShape shape = SkyOccluderShapeOf(c.mesh, 0);
        EXPECT_EQ(shape.kind, c.kind) << c.name;
        EXPECT_EQ(shape.corners.size(), c.corners) << c.name;
    }
}

// A camera 1.7 units above a large ground plane looking at the horizon, with a box in front and a
// wall beside the eye that reaches behind it (cut by the near plane): the rectangles must hold every
// pixel that is none of them, and leave out most of the rest.
TEST(SkyCover, LeavesTheSkyEveryPixelNothingCertainlyCovers) {
    constexpr int W = 320, H = 180;
    RenderCamera camera;
    camera.pixelWidth = W;
    camera.pixelHeight = H;
    camera.position = Vec3(0, 1.7f, 0);
    camera.rotation = Euler(5, 0, 0); // a little down
    camera.farClip = 500;
    const Mat4 viewProj = camera.ViewProjection();
    Mesh ground = CreatePlane(Vec2(1), 4);
    Mesh box = CreateBox(Vec3(1));
    const Mat4 groundWorld = TRS(Vec3(0), QuatIdentity, Vec3(2000, 1, 2000));
    const Mat4 boxWorld = TRS(Vec3(2, 1.7f, 8), Euler(0, 30, 10), Vec3(2, 3, 2));
    const Mat4 wallWorld = TRS(Vec3(-1.6f, 1.7f, 1), QuatIdentity, Vec3(0.4f, 3, 4));

    SkyCover cover;
    cover.Begin(W, H);
    cover.Add(cover.ShapeOf(ground, 0), viewProj * groundWorld, false);
    cover.Add(cover.ShapeOf(box, 0), viewProj * boxWorld, false);
    cover.Add(cover.ShapeOf(box, 0), viewProj * wallWorld, false);
    const std::vector<SkyRect> rects = cover.Rects();

    // What the pixel's ray meets first, worked out exactly.
    auto hits = [&](int x, int y) {
        const CameraRay ray = camera.ScreenPointToRay(Vec2(x + 0.5f, y + 0.5f));
        bool hit = false;
        if (ray.direction.y < 0) {
            const float t = -ray.origin.y / ray.direction.y;
            const Vec3 p = ray.GetPoint(t);
            const float depth = Dot(p - camera.position, Rotate(camera.rotation, axis::Forward));
            hit = std::fabs(p.x) < 1000 && std::fabs(p.z) < 1000 && depth < camera.farClip;
        }
        // A box through its inverse transform: a slab test in its unit space.
        auto hitsBox = [&](const Mat4& world) {
            const Mat4 inv = glm::inverse(world);
            const Vec3 o = Vec3(inv * Vec4(ray.origin, 1)), d = Vec3(inv * Vec4(ray.direction, 0));
            float t0 = 0, t1 = 1e9f;
            for (int a = 0; a < 3; ++a) {
                const float ta = (-0.5f - o[a]) / d[a], tb = (0.5f - o[a]) / d[a];
                t0 = std::max(t0, std::min(ta, tb));
                t1 = std::min(t1, std::max(ta, tb));
            }
            return t0 <= t1;
        };
        return hit || hitsBox(boxWorld) || hitsBox(wallWorld);
    };
    int sky = 0, covered = 0, coveredLeft = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool inRects = InRects(rects, x, y);
            if (!hits(x, y)) {
                ++sky;
                EXPECT_TRUE(inRects) << "sky pixel " << x << ", " << y << " left out";
            } else {
                ++covered;
                coveredLeft += inRects;
            }
        }
    ASSERT_GT(sky, W * H / 5);
    ASSERT_GT(covered, W * H / 3);
    EXPECT_LT(coveredLeft, covered / 10) << "most covered pixels should be left out of the rectangles";
}

TEST(SkyCover, IgnoresOccludersItCannotTrust) {
    constexpr int W = 64, H = 64;
    RenderCamera camera;
    camera.pixelWidth = W;
    camera.pixelHeight = H;
    const Mat4 viewProj = camera.ViewProjection();
    Mesh quad = CreateQuad(Vec2(1));
    Mesh box = CreateBox(Vec3(1));
    auto leftAlone = [&](const Mesh& mesh, const Mat4& world, bool doubleSided) {
        SkyCover cover;
        cover.Begin(W, H);
        cover.Add(cover.ShapeOf(mesh, 0), viewProj * world, doubleSided);
        const auto& rects = cover.Rects();
        return rects.size() == 1 && rects[0] == SkyRect{0, 0, W, H};
    };
    const Mat4 facing = TRS(Vec3(0, 0, 2), QuatIdentity, Vec3(4));
    const Mat4 turned = TRS(Vec3(0, 0, 2), Euler(0, 180, 0), Vec3(4));
    EXPECT_FALSE(leftAlone(quad, facing, false)) << "a quad facing the camera hides what is behind it";
    EXPECT_TRUE(leftAlone(quad, turned, false)) << "a quad's back is culled";
    EXPECT_FALSE(leftAlone(quad, turned, true)) << "unless it is double-sided";
    EXPECT_TRUE(leftAlone(box, TRS(Vec3(0), QuatIdentity, Vec3(3)), false)) << "the eye inside a box";
    EXPECT_TRUE(leftAlone(box, TRS(Vec3(0, 0, 1010), QuatIdentity, Vec3(100)), false)) << "past the far plane";
    EXPECT_TRUE(leftAlone(quad, TRS(Vec3(0, 0, 2), QuatIdentity, Vec3(NAN)), false)) << "not a number";
}
