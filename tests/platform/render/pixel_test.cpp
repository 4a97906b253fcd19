#include "platform/render/render.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace platform;

namespace {

constexpr int W = 160, H = 120;

class PixelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        window = Window::Create({W, H, true, "test"}, &error);
        ASSERT_TRUE(window) << "headless GL context could not be made: " << error;
        renderer = Renderer::Create(*window, {}, &error);
        ASSERT_TRUE(renderer) << error;
        frame.camera.pixelWidth = W;
        frame.camera.pixelHeight = H;
        // Flat sky so any corner reads one known colour.
        frame.environment.skyZenith = frame.environment.skyHorizon = frame.environment.skyGround = sky;
        frame.environment.fog = false;
        frame.light.rotation = QuatIdentity; // travels along +z, straight into faces looking at -z
        frame.light.color = Color(1, 1, 1, 1);
    }

    PixelImage Draw() {
        renderer->Render(frame);
        return window->ReadPixels();
    }

    static bool Near(Color a, Color b, float tol = 4.0f / 255.0f) {
        return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
    }
    int CountNotSky(const PixelImage& img) const {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                n += Near(img.PixelBottomUp(x, y), sky) ? 0 : 1;
        return n;
    }

    const Color sky{0.2f, 0.3f, 0.5f, 1};
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    RenderFrame frame;
};

TEST_F(PixelTest, LitBoxReadsLitColourAtCentreAndSkyAtCorner) {
    Mesh box = CreateBox();
    Material red(ShaderKind::Lit);
    red.color = Color(0.8f, 0.2f, 0.1f, 1);
    frame.items.push_back({&box, 0, &red, TRS(Vec3(0, 0, 3), QuatIdentity, Vec3(1))});
    PixelImage img = Draw();
    ASSERT_EQ(img.width, W);
    // The face towards the camera looks along -z: fully lit, ambient from the middle of the blend.
    Vec3 ambient = (Vec3(frame.environment.ambientGround) + Vec3(frame.environment.ambientSky)) * 0.5f;
    Color expected(Vec3(red.color) * (ambient + Vec3(1)), 1);
    expected = glm::min(expected, Color(1));
    EXPECT_TRUE(Near(img.PixelBottomUp(W / 2, H / 2), expected))
        << glm::to_string(img.PixelBottomUp(W / 2, H / 2)) << " vs " << glm::to_string(expected);
    EXPECT_TRUE(Near(img.PixelBottomUp(0, 0), sky));
    EXPECT_TRUE(Near(img.PixelBottomUp(W - 1, H - 1), sky));
}

// The textured builds of the lit shader: the texel scales the lit colour (highlight aside), with or
// without a highlight.
TEST_F(PixelTest, LitTextureScalesTheLitColour) {
    Mesh box = CreateBox();
    Material plain(ShaderKind::Lit);
    plain.color = Color(0.4f, 0.3f, 0.2f, 1);
    frame.items = {{&box, 0, &plain, TRS(Vec3(0, 0, 3), QuatIdentity, Vec3(1))}};
    const Color untextured = Draw().PixelBottomUp(W / 2, H / 2);
    Material textured = plain;
    textured.texture = Texture::Solid(Color(0.5f, 1, 0.25f, 1));
    frame.items[0].material = &textured;
    const Color got = Draw().PixelBottomUp(W / 2, H / 2);
    EXPECT_TRUE(Near(got, untextured * Color(0.5f, 1, 0.25f, 1)))
        << glm::to_string(got) << " vs " << glm::to_string(untextured);
    // With a highlight both builds add the same light on top.
    plain.SetFloat("Specular", 0.3f);
    textured.SetFloat("Specular", 0.3f);
    frame.items[0].material = &plain;
    const Color plainShiny = Draw().PixelBottomUp(W / 2, H / 2);
    frame.items[0].material = &textured;
    const Color texturedShiny = Draw().PixelBottomUp(W / 2, H / 2);
    EXPECT_TRUE(Near(plainShiny - untextured, texturedShiny - got))
        << glm::to_string(plainShiny - untextured) << " vs " << glm::to_string(texturedShiny - got);
    EXPECT_GT(plainShiny.y, untextured.y + 0.1f);
}

// The highlight at a pixel of a flat face matches Blinn-Phong worked out here from the face's
// normal, the eye and the light, for whole exponents (raised by squaring) and fractional ones (pow).
TEST_F(PixelTest, HighlightOnAFlatFaceIsBlinnPhongAtThePixel) {
    Mesh box = CreateBox();
    Material m(ShaderKind::Lit);
    m.color = Color(0.1f, 0.05f, 0.02f, 1); // dark enough that the highlight does not saturate
    frame.light.rotation = Euler(0, -20, 0);
    const Vec2 pixel(W / 2 + 0.5f, H / 2 + 0.5f);
    const CameraRay ray = frame.camera.ScreenPointToRay(pixel);
    struct Case {
        float yaw, shininess;
    };
    const Case cases[] = {{0, 24}, {12, 24}, {12, 24.5f}, {25, 1}, {12, 10}, {12, 17}, {4, 63}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << ", shininess " << c.shininess);
        const Quat rotation = Euler(0, c.yaw, 0);
        frame.items = {{&box, 0, &m, TRS(Vec3(0, 0, 3), rotation, Vec3(1))}};
        m.SetFloat("Specular", 0);
        const Color matte = Draw().PixelBottomUp(W / 2, H / 2);
        m.SetFloat("Specular", 0.6f);
        m.SetFloat("Shininess", c.shininess);
        const Color shiny = Draw().PixelBottomUp(W / 2, H / 2);

        const Vec3 n = Rotate(rotation, Vec3(0, 0, -1));
        const Vec3 faceCentre = Vec3(0, 0, 3) + n * 0.5f;
        const float t = glm::dot(n, faceCentre - ray.origin) / glm::dot(n, ray.direction);
        const Vec3 toEye = glm::normalize(frame.camera.position - ray.GetPoint(t));
        const Vec3 h = glm::normalize(toEye - frame.light.Direction());
        const float spec = 0.6f * std::pow(std::max(glm::dot(n, h), 0.0f), c.shininess);
        EXPECT_NEAR(shiny.y - matte.y, spec, 3.0f / 255.0f);
    }
}

// A face divided finely for its size and distance, with its highlight worked out at the vertices,
// looks as the per-pixel highlight does, textured or not; a broad highlight and one off-centre.
TEST_F(PixelTest, HighlightPerVertexOnAFinelyDividedFaceMatchesThePerPixelOne) {
    const Mesh box = CreateBox(Vec3(1), glm::ivec3(12));
    Material m(ShaderKind::Lit);
    m.color = Color(0.1f, 0.05f, 0.02f, 1);
    frame.light.rotation = Euler(0, -20, 0);
    struct Case {
        float yaw, shininess;
        bool textured;
    };
    const Case cases[] = {{0, 24, false}, {12, 24, false}, {12, 24, true}, {25, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << ", shininess " << c.shininess << ", textured "
                                        << c.textured);
        m.texture = c.textured ? Texture::Solid(Color(0.5f, 1, 0.25f, 1)) : nullptr;
        m.SetFloat("Shininess", c.shininess);
        frame.items = {{&box, 0, &m, TRS(Vec3(0, 0, 2.2f), Euler(0, c.yaw, 0), Vec3(1))}};
        m.SetFloat("Specular", 0);
        const PixelImage matte = Draw();
        m.SetFloat("Specular", 0.6f);
        m.SetFloat("HighlightPerVertex", 0);
        const PixelImage perPixel = Draw();
        m.SetFloat("HighlightPerVertex", 1);
        const PixelImage perVertex = Draw();
        float worst = 0, peak = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Color a = perPixel.PixelBottomUp(x, y), b = perVertex.PixelBottomUp(x, y);
                worst = std::max({worst, std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)});
                peak = std::max(peak, b.y - matte.PixelBottomUp(x, y).y);
            }
        EXPECT_LE(worst, 6.0f / 255.0f);
        EXPECT_GT(peak, 0.1f); // the highlight is there, not smoothed away
    }
}

// On a coarse smooth sphere the vertex normals are 45 degrees apart: the highlight still peaks at
// full strength between them (the normal is renormalised at each pixel, not blended short).
TEST_F(PixelTest, HighlightOnACoarseSmoothMeshPeaksBetweenItsVertices) {
    Mesh sphere = CreateSphere(0.5f, 8, 6);
    Material m(ShaderKind::Lit);
    m.color = Color(0.1f, 0.05f, 0.02f, 1);
    frame.items = {{&sphere, 0, &m, TRS(Vec3(0, 0, 3), Euler(0, 22.5f, 0), Vec3(1))}};
    const PixelImage matte = Draw();
    m.SetFloat("Specular", 0.6f);
    m.SetFloat("Shininess", 24);
    const PixelImage shiny = Draw();
    float peak = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            peak = std::max(peak, shiny.PixelBottomUp(x, y).y - matte.PixelBottomUp(x, y).y);
    EXPECT_GT(peak, 0.6f * 0.9f);
}

// Near meshes skip fog, small far ones take it per vertex, large ones per pixel, lit or unlit:
// each must read the fog of its own distance at the pixel. The big box's corners are 22 units
// further than its face's centre, so fog taken at its vertices would show there.
TEST_F(PixelTest, FogFollowsDistanceWhateverTheMeshSize) {
    Mesh box = CreateBox();
    Material m;
    m.color = Color(0.4f, 0.1f, 0.05f, 1); // dark enough that the highlight does not saturate
    struct Case {
        float distance, size, specular;
        ShaderKind shader;
    };
    const Case cases[] = {{20, 2, 0, ShaderKind::Lit},      {200, 4, 0, ShaderKind::Lit},
                          {150, 100, 0, ShaderKind::Lit},   {20, 2, 0.4f, ShaderKind::Lit},
                          {200, 4, 0.4f, ShaderKind::Lit},  {150, 100, 0.4f, ShaderKind::Lit},
                          {20, 2, 0, ShaderKind::Unlit},    {200, 4, 0, ShaderKind::Unlit},
                          {150, 100, 0, ShaderKind::Unlit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << ", size " << c.size << ", specular "
                                        << c.specular << ", unlit " << (c.shader == ShaderKind::Unlit));
        m.shader = c.shader;
        m.SetFloat("Specular", c.specular);
        frame.items = {{&box, 0, &m, TRS(Vec3(0, 0, c.distance), QuatIdentity, Vec3(c.size))}};
        frame.environment.fog = false;
        const Color clear = Draw().PixelBottomUp(W / 2, H / 2);
        frame.environment.fog = true;
        const Environment& e = frame.environment;
        const float fog = Clamp01((c.distance - c.size / 2 - e.fogStart) / (e.fogEnd - e.fogStart));
        const Color expected = glm::mix(clear, e.fogColor, fog);
        const Color got = Draw().PixelBottomUp(W / 2, H / 2);
        EXPECT_TRUE(Near(got, expected)) << glm::to_string(got) << " vs " << glm::to_string(expected);
    }
    // Translucent: the fog tints the surface's share of the pixel, over the sky behind it.
    m.shader = ShaderKind::Transparent;
    m.color.w = 0.5f;
    for (const float size : {4.0f, 100.0f}) {
        SCOPED_TRACE(testing::Message() << "translucent, size " << size);
        const float distance = size > 10 ? 150.0f : 200.0f;
        frame.items = {{&box, 0, &m, TRS(Vec3(0, 0, distance), QuatIdentity, Vec3(size))}};
        frame.environment.fog = false;
        const Color clear = Draw().PixelBottomUp(W / 2, H / 2);
        frame.environment.fog = true;
        const Environment& e = frame.environment;
        const float fog = Clamp01((distance - size / 2 - e.fogStart) / (e.fogEnd - e.fogStart));
        const Color expected = clear + Color(Vec3(e.fogColor - m.color) * (m.color.w * fog), 0);
        const Color got = Draw().PixelBottomUp(W / 2, H / 2);
        EXPECT_TRUE(Near(got, expected)) << glm::to_string(got) << " vs " << glm::to_string(expected);
    }
}

// A decal tints a receiving surface as a translucent layer of its colour over it did: inside the
// circle mix(lit, colour, opacity), fogged with the surface; outside, and on materials that do not
// receive decals, nothing. The circle lies in the XZ plane, so on this face (z constant) it is the
// band |x| < radius. With one decal and with two (each count has its own build).
TEST_F(PixelTest, DecalTintsReceivingSurfacesInsideItsCircle) {
    Mesh box = CreateBox(Vec3(4, 4, 1));
    Material ground(ShaderKind::Lit);
    ground.color = Color(0.5f, 0.45f, 0.3f, 1);
    const float depth = 3.0f, radius = 0.6f; // the face is at z = 2.5
    const DecalItem zone{Vec2(0, depth - 0.5f), radius, 0.0f, Color(0.95f, 0.12f, 0.08f, 0.3f)};
    const DecalItem marker{Vec2(1.5f, depth - 0.5f), 0.3f, 0.0f, Color(0.1f, 0.2f, 0.9f, 0.5f)};
    const Mat4 viewProj = frame.camera.ViewProjection();
    auto column = [&](float x) {
        const Vec4 c = viewProj * Vec4(x, 0, depth - 0.5f, 1);
        return static_cast<int>((c.x / c.w * 0.5f + 0.5f) * W);
    };
    for (const int count : {1, 2})
    for (const bool fog : {false, true}) {
        SCOPED_TRACE(testing::Message() << (fog ? "fogged, " : "clear, ") << count << " decals");
        frame.environment.fog = fog;
        frame.environment.fogStart = 0;
        frame.environment.fogEnd = 10;
        frame.items = {{&box, 0, &ground, TRS(Vec3(0, 0, depth), QuatIdentity, Vec3(1))}};
        frame.decals = {zone};
        if (count == 2) frame.decals.push_back(marker);
        PixelImage plain = Draw(); // the material does not receive decals yet
        ground.SetFloat("ReceivesDecals", 1);
        PixelImage tinted = Draw();
        ground.SetFloat("ReceivesDecals", 0);
        const Environment& e = frame.environment;
        const float f = fog ? Clamp01((depth - 0.5f - e.fogStart) / (e.fogEnd - e.fogStart)) : 0.0f;
        for (const float x : {0.0f, 0.5f, -0.55f, 0.65f, -0.7f, 1.5f}) {
            SCOPED_TRACE(testing::Message() << "x " << x);
            const int px = column(x);
            const Color under = plain.PixelBottomUp(px, H / 2);
            // The lit colour before fog, from the fogged one, then the layer over it, fogged alike.
            const Vec3 lit = (Vec3(under) - Vec3(e.fogColor) * f) / (1.0f - f);
            const DecalItem* over = std::fabs(x) < radius                         ? &zone
                                    : count == 2 && std::fabs(x - 1.5f) < 0.3f ? &marker
                                                                               : nullptr;
            const Color expected =
                over ? Color(glm::mix(glm::mix(lit, Vec3(over->color), over->color.w), Vec3(e.fogColor), f), 1)
                     : under;
            const Color got = tinted.PixelBottomUp(px, H / 2);
            EXPECT_TRUE(Near(got, expected)) << glm::to_string(got) << " vs " << glm::to_string(expected);
        }
    }
}

// Two receiving surfaces each under a different decal: each is tinted by its own, whichever draws
// first (the builds with one decal take the colour and circle they are given per draw).
TEST_F(PixelTest, EachReceivingSurfaceIsTintedByTheDecalsOverIt) {
    Mesh box = CreateBox(Vec3(1.6f, 4, 1));
    Material left(ShaderKind::Lit), right(ShaderKind::Lit);
    left.color = right.color = Color(0.5f, 0.45f, 0.3f, 1);
    const DecalItem red{Vec2(-1, 2.5f), 0.5f, 0.0f, Color(0.95f, 0.12f, 0.08f, 0.6f)};
    const DecalItem blue{Vec2(1, 2.5f), 0.5f, 0.0f, Color(0.1f, 0.2f, 0.9f, 0.6f)};
    frame.items = {{&box, 0, &left, TRS(Vec3(-1, 0, 3), QuatIdentity, Vec3(1))},
                   {&box, 0, &right, TRS(Vec3(1, 0, 3), QuatIdentity, Vec3(1))}};
    const PixelImage plain = Draw();
    left.SetFloat("ReceivesDecals", 1);
    right.SetFloat("ReceivesDecals", 1);
    const Mat4 viewProj = frame.camera.ViewProjection();
    auto column = [&](float x) {
        const Vec4 c = viewProj * Vec4(x, 0, 2.5f, 1);
        return static_cast<int>((c.x / c.w * 0.5f + 0.5f) * W);
    };
    for (const bool swap : {false, true}) {
        frame.decals = swap ? std::vector<DecalItem>{blue, red} : std::vector<DecalItem>{red, blue};
        const PixelImage tinted = Draw();
        for (const DecalItem* d : {&red, &blue}) {
            SCOPED_TRACE(testing::Message() << "decal at x " << d->centre.x << (swap ? ", listed second" : ""));
            const int px = column(d->centre.x);
            const Color expected(glm::mix(Vec3(plain.PixelBottomUp(px, H / 2)), Vec3(d->color), d->color.w), 1);
            const Color got = tinted.PixelBottomUp(px, H / 2);
            EXPECT_TRUE(Near(got, expected)) << glm::to_string(got) << " vs " << glm::to_string(expected);
        }
    }
}

// A floor far longer than the fog's start, under a decal, seen along its length: every pixel of it
// is fogged by its own distance and tinted where the circle is, from the bottom row to the
// horizon, at the middle of the view and near its side (the renderer may draw such a surface in
// pieces with different builds; none may be fogged wrongly, tinted wrongly or missing).
TEST_F(PixelTest, ALongFloorIsFoggedAndTintedRightAlongItsLength) {
    Mesh floor = CreateBox(Vec3(1));
    Material ground(ShaderKind::Lit);
    ground.color = Color(0.5f, 0.45f, 0.3f, 1);
    frame.camera.position = Vec3(0, 2, 0);
    frame.camera.rotation = Euler(12, 0, 0);
    frame.light.rotation = Euler(60, 20, 0);
    frame.items = {{&floor, 0, &ground, TRS(Vec3(0, -0.5f, 150), QuatIdentity, Vec3(120, 1, 300))}};
    const DecalItem zone{Vec2(0, 9), 5.0f, 0.0f, Color(0.95f, 0.12f, 0.08f, 0.4f)};
    Environment& e = frame.environment;
    e.fogStart = 12;
    e.fogEnd = 60;
    e.fogColor = Color(0.7f, 0.75f, 0.8f, 1);
    const PixelImage clear = Draw(); // no fog, no tint: the lit colour
    e.fog = true;
    ground.SetFloat("ReceivesDecals", 1);
    frame.decals = {zone};
    const PixelImage got = Draw();
    int checked = 0;
    for (const int px : {W / 2, W / 10}) {
        for (int py = 0; py < H; ++py) {
            const CameraRay ray = frame.camera.ScreenPointToRay(Vec2(px + 0.5f, py + 0.5f));
            if (ray.direction.y > -0.02f) break; // the horizon: a pixel there spans too much floor
            const Vec3 p = ray.GetPoint(-ray.origin.y / ray.direction.y);
            const float rim = glm::length(Vec2(p.x, p.z) - zone.centre) - zone.radius;
            if (std::fabs(rim) < 0.3f) continue; // the circle's edge passes through the pixel
            SCOPED_TRACE(testing::Message() << "pixel " << px << ", " << py << ", distance " << Distance(p, ray.origin));
            Vec3 lit(clear.PixelBottomUp(px, py));
            if (rim < 0) lit = glm::mix(lit, Vec3(zone.color), zone.color.w);
            const float fog = Clamp01((Distance(p, frame.camera.position) - e.fogStart) / (e.fogEnd - e.fogStart));
            const Color expected(glm::mix(lit, Vec3(e.fogColor), fog), 1);
            EXPECT_TRUE(Near(got.PixelBottomUp(px, py), expected))
                << glm::to_string(got.PixelBottomUp(px, py)) << " vs " << glm::to_string(expected);
            ++checked;
        }
    }
    EXPECT_GT(checked, H / 2);
}

TEST_F(PixelTest, BackFacesAreCulledAndDoubleSidedDrawsThem) {
    Mesh quad = CreateQuad(Vec2(4));
    Material m(ShaderKind::Unlit);
    m.color = Color(0, 1, 0, 1);
    // Camera behind the quad (the quad faces -z, the camera looks along -z at its back); the sun
    // straight overhead keeps its glow out of the view.
    frame.light.rotation = Euler(90, 0, 0);
    frame.camera.position = Vec3(0, 0, 3);
    frame.camera.rotation = Euler(0, 180, 0);
    frame.items.push_back({&quad, 0, &m, Mat4(1.0f)});
    Color back = Draw().PixelBottomUp(W / 2, H / 2);
    EXPECT_TRUE(Near(back, sky)) << glm::to_string(back);
    m.doubleSided = true;
    EXPECT_TRUE(Near(Draw().PixelBottomUp(W / 2, H / 2), Color(0, 1, 0, 1)));
    // From the front it shows without help.
    m.doubleSided = false;
    frame.camera.position = Vec3(0, 0, -3);
    frame.camera.rotation = QuatIdentity;
    EXPECT_TRUE(Near(Draw().PixelBottomUp(W / 2, H / 2), Color(0, 1, 0, 1)));
}

TEST_F(PixelTest, CameraInsideABoxSeesOnlySky) {
    Mesh box = CreateBox(Vec3(10));
    Material m(ShaderKind::Unlit);
    frame.items.push_back({&box, 0, &m, Mat4(1.0f)});
    EXPECT_EQ(CountNotSky(Draw()), 0);
}

TEST_F(PixelTest, LabelDrawsTextPixels) {
    frame.labels.push_back({"Ironstride", Vec3(0, 0, 4), QuatIdentity, false, 0.6f, Color(1, 1, 1, 1)});
    PixelImage img = Draw();
    int n = CountNotSky(img);
    EXPECT_GT(n, 200);
    EXPECT_LT(n, W * H / 2); // glyphs, not a filled block
    ASSERT_TRUE(window->SaveScreenshot(IRONSTRIDE_BINARY_DIR "/render_label.png"));
    // Seen from behind, unrotated text is mirrored but still drawn; a billboard always faces.
    frame.labels[0].faceCamera = true;
    frame.camera.rotation = Euler(0, 20, 0);
    EXPECT_GT(CountNotSky(Draw()), 200);
}

TEST_F(PixelTest, DrawCallsGrowWithMaterialsNotObjects) {
    Mesh cube = CreateBox(Vec3(0.2f));
    Material a(ShaderKind::Lit), b(ShaderKind::Lit);
    for (int i = 0; i < 200; ++i)
        frame.items.push_back(
            {&cube, 0, i % 2 ? &a : &b, TRS(Vec3((i % 20) - 10, (i / 20) - 5, 20), QuatIdentity, Vec3(1))});
    Draw();
    EXPECT_EQ(renderer->Stats().drawCalls, 1 + 2); // sky + one per material
    const int64_t sky = renderer->Stats().triangles - 200 * 12; // rectangles round the boxes
    EXPECT_GE(sky, 2);
    EXPECT_LE(sky, 2 * 120 / 4 * 3); // at most a few per band of rows
    EXPECT_EQ(renderer->Stats().items, 200);
    EXPECT_EQ(renderer->Stats().culledItems, 0);
}

TEST_F(PixelTest, CullingDropsOnlyWhatCannotShow) {
    Mesh cube = CreateBox();
    Mesh wide = CreateQuad(Vec2(60, 2));
    Material m(ShaderKind::Unlit);
    m.color = Color(1, 1, 0, 1);
    frame.items.push_back({&cube, 0, &m, TRS(Vec3(0, 0, -5), QuatIdentity, Vec3(1))}); // behind
    frame.items.push_back({&cube, 0, &m, TRS(Vec3(50, 0, 5), QuatIdentity, Vec3(1))}); // far right
    // Centred well off to the left, yet wide enough to cross the middle of the view.
    frame.items.push_back({&wide, 0, &m, TRS(Vec3(-25, 0, 5), QuatIdentity, Vec3(1))});
    PixelImage img = Draw();
    EXPECT_EQ(renderer->Stats().culledItems, 2);
    EXPECT_TRUE(Near(img.PixelBottomUp(W / 2, H / 2), m.color));
    // The same reach from a cube scaled unevenly: its bounding sphere is tighter, but still holds it.
    frame.items = {{&cube, 0, &m, TRS(Vec3(-25, 0, 5), QuatIdentity, Vec3(60, 2, 0.02f))}};
    img = Draw();
    EXPECT_EQ(renderer->Stats().culledItems, 0);
    EXPECT_TRUE(Near(img.PixelBottomUp(W / 2, H / 2), m.color));
}

TEST_F(PixelTest, BadItemsAreSkippedAndReported) {
    Mesh broken;
    broken.name = "broken";
    broken.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    broken.SetTriangles({0, 1, 7});
    Mesh box = CreateBox();
    Material m(ShaderKind::Unlit);
    frame.items.push_back({&broken, 0, &m, Mat4(1.0f)});
    frame.items.push_back({&box, 3, &m, Mat4(1.0f)}); // no sub-mesh 3
    frame.items.push_back({nullptr, 0, &m, Mat4(1.0f)});
    frame.items.push_back({&box, 0, nullptr, Mat4(1.0f)});
    PixelImage img = Draw();
    EXPECT_EQ(renderer->Stats().skippedItems, 4);
    EXPECT_EQ(CountNotSky(img), 0);
    ASSERT_FALSE(renderer->Errors().empty());
    EXPECT_NE(renderer->Errors().back().find("broken"), std::string::npos);
}

TEST_F(PixelTest, ScreenshotIsUprightPng) {
    // Red fills the top half: the file's first rows must be red, its last rows sky.
    Mesh quad = CreateQuad(Vec2(20, 10));
    Material m(ShaderKind::Unlit);
    m.color = Color(1, 0, 0, 1);
    frame.items.push_back({&quad, 0, &m, TRS(Vec3(0, 5, 5), QuatIdentity, Vec3(1))});
    renderer->Render(frame);
    const std::string path = IRONSTRIDE_BINARY_DIR "/render_screenshot_test.png";
    std::string error;
    ASSERT_TRUE(window->SaveScreenshot(path, &error)) << error;
    auto png = Texture::Load(path, &error);
    ASSERT_TRUE(png) << error;
    ASSERT_EQ(png->Width(), W);
    ASSERT_EQ(png->Height(), H);
    const auto& px = png->Pixels();
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    size_t last = (static_cast<size_t>(H - 1) * W) * 4;
    EXPECT_NEAR(px[last + 2], sky.z * 255, 2);
    std::filesystem::remove(path);
    EXPECT_FALSE(window->SaveScreenshot("/nonexistent-folder/x.png", &error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

TEST_F(PixelTest, EffectsDrawAndLineValueHidesWalkedPart) {
    Material add(ShaderKind::Additive);
    add.color = Color(1, 0.5f, 0.2f, 1);
    ParticleSimulation emitter(7);
    emitter.settings.gravity = 0;
    emitter.Burst(50, Vec3(0, 0, 6));
    emitter.Step(0.05f);
    frame.particles.push_back({&emitter, &add});
    EXPECT_GT(CountNotSky(Draw()), 50);
    frame.particles.clear();

    Trail trail;
    trail.time = 10;
    trail.startWidth = trail.endWidth = 0.5f;
    trail.minVertexDistance = 0.01f;
    for (int i = 0; i <= 10; ++i)
        trail.Update(Vec3(-2 + 0.4f * i, 0, 6), 0.1f * i);
    frame.trails.push_back({&trail, &add});
    EXPECT_GT(CountNotSky(Draw()), 200);
    frame.trails.clear();

    // A strip along +x with v running left to right; Value 0.5 keeps only the right half.
    Mesh strip;
    strip.SetVertices({{-3, -0.5f, 6}, {-3, 0.5f, 6}, {3, -0.5f, 6}, {3, 0.5f, 6}});
    strip.SetUV({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    strip.SetTriangles({0, 1, 2, 2, 1, 3});
    strip.RecalculateNormals();
    Material line(ShaderKind::Line);
    line.doubleSided = true;
    line.SetFloat("Length", 6);
    line.SetFloat("Value", 0.5f);
    frame.items.push_back({&strip, 0, &line, Mat4(1.0f)});
    PixelImage img = Draw();
    EXPECT_TRUE(Near(img.PixelBottomUp(W / 4, H / 2), sky));
    EXPECT_FALSE(Near(img.PixelBottomUp(3 * W / 4, H / 2), sky));
}

// A small scene of every primitive and effect with the default sky, light and fog, written to
// render_showcase.png for a person to look at. Checks that the lit ground fills the lower half and the
// sky the top, and that the light's side of a sphere is brighter than its shadow side.
TEST_F(PixelTest, ScreenItemsBatchByTextureAndTextTakesItsPixelSize) {
    renderer->Render(frame);
    const int before = renderer->Stats().drawCalls;
    auto quad = [](Vec2 min, Vec2 max, Color c) {
        Draw2DItem d;
        d.min = min;
        d.max = max;
        d.color = c;
        return d;
    };
    auto text = [](Vec2 min, Vec2 max, float size) {
        Draw2DItem d;
        d.kind = Draw2DItem::Kind::Text;
        d.min = min;
        d.max = max;
        d.text = "H";
        d.fontSize = size;
        d.align = TextAlign::Center;
        d.verticalAlign = TextVerticalAlign::Middle;
        return d;
    };
    std::vector<Draw2DItem> items = {quad({0, 0}, {10, 10}, Color(1, 0, 0, 1)),
                                     quad({10, 0}, {20, 10}, Color(0, 1, 0, 1)),
                                     text({20, 20}, {60, 100}, 16), text({80, 20}, {150, 100}, 48),
                                     quad({150, 0}, {160, 10}, Color(0, 0, 1, 1))};
    renderer->Render2D(items);
    EXPECT_EQ(renderer->Stats().drawCalls - before, 4); // plain, 16 px atlas, 48 px atlas, plain
    EXPECT_EQ(renderer->Stats().items2D, 5);
    PixelImage img = window->ReadPixels();
    EXPECT_TRUE(Near(img.PixelBottomUp(15, 5), Color(0, 1, 0, 1)));
    // Ink rows of each "H": a cap height scales with the size asked for.
    auto inkRows = [&](int x0, int x1) {
        int rows = 0;
        for (int y = 0; y < H; ++y) {
            bool ink = false;
            for (int x = x0; x < x1; ++x)
                ink |= !Near(img.PixelBottomUp(x, y), sky);
            rows += ink;
        }
        return rows;
    };
    const int small = inkRows(20, 60), large = inkRows(80, 150);
    EXPECT_NEAR(small, 16 * 0.73, 2.0); // the font's cap height is about 0.73 of its line
    EXPECT_NEAR(float(large) / float(small), 3.0f, 0.35f);
}

// A fade or flash at rest (opacity 0) draws nothing, text included; an opaque plain quad and a
// translucent one over it still read as blended.
TEST_F(PixelTest, InvisibleScreenItemsAreSkippedAndOpaqueOnesCoverWhatIsBeneath) {
    renderer->Render(frame);
    const int before = renderer->Stats().drawCalls;
    Draw2DItem veil, text, red, glass;
    veil.max = Vec2(W, H);
    veil.color = Color(0, 0, 0, 0);
    text.kind = Draw2DItem::Kind::Text;
    text.max = Vec2(W, H);
    text.text = "HIDDEN";
    text.fontSize = 40;
    text.color = Color(1, 1, 1, 0);
    red.max = Vec2(40, 40);
    red.color = Color(1, 0, 0, 1);
    glass.max = Vec2(20, 40);
    glass.color = Color(0, 0, 1, 0.5f);
    renderer->Render2D({veil, text});
    EXPECT_EQ(renderer->Stats().drawCalls, before);
    EXPECT_EQ(CountNotSky(window->ReadPixels()), 0);
    renderer->Render2D({red, glass});
    const PixelImage img = window->ReadPixels();
    EXPECT_TRUE(Near(img.PixelBottomUp(30, 20), Color(1, 0, 0, 1)));
    EXPECT_TRUE(Near(img.PixelBottomUp(10, 20), Color(0.5f, 0, 0.5f, 1), 6.0f / 255.0f));
    EXPECT_TRUE(Near(img.PixelBottomUp(60, 20), sky));
}

// Every tracer carries its own copy of its material: copies that draw alike share a draw, and a
// trail that looks different between them keeps the order by splitting it.
TEST_F(PixelTest, TrailsInLookalikeMaterialsShareADraw) {
    renderer->Render(frame);
    const int alone = renderer->Stats().drawCalls;
    Material fire(ShaderKind::Additive);
    Material copy = fire, other = fire;
    other.color = Color(0.2f, 0.4f, 1, 1);
    Trail a, b, c;
    for (Trail* t : {&a, &b, &c}) {
        t->time = 5;
        for (int i = 0; i <= 4; ++i)
            t->Update(Vec3(-1 + 0.5f * i, float(t - &a) * 0.3f, 4), 0.1f * i);
    }
    frame.trails = {{&a, &fire}, {&b, &copy}};
    renderer->Render(frame);
    EXPECT_EQ(renderer->Stats().drawCalls - alone, 1);
    frame.trails = {{&a, &fire}, {&c, &other}, {&b, &copy}};
    renderer->Render(frame);
    EXPECT_EQ(renderer->Stats().drawCalls - alone, 3);
}

TEST(ShowcaseTest, DefaultLookIsCoherent) {
    constexpr int SW = 640, SH = 360;
    std::string error;
    auto window = Window::Create({SW, SH, true, "showcase"}, &error);
    ASSERT_TRUE(window) << error;
    auto renderer = Renderer::Create(*window, {}, &error);
    ASSERT_TRUE(renderer) << error;
    RenderFrame f;
    f.camera.pixelWidth = SW;
    f.camera.pixelHeight = SH;
    f.camera.position = Vec3(0, 4, -9);
    f.camera.rotation = Euler(18, 0, 0);
    f.light.rotation = Euler(45, 35, 0);

    Mesh ground = CreatePlane(Vec2(200), 1), box = CreateBox(), sphere = CreateSphere(),
         cyl = CreateCylinder(), cap = CreateCapsule(), cone = CreateCone(), quad = CreateQuad();
    Material groundMat(ShaderKind::Lit), steel(ShaderKind::Lit), orange(ShaderKind::Lit),
        glow(ShaderKind::Lit), ghost(ShaderKind::Transparent), fire(ShaderKind::Additive);
    groundMat.color = Color(0.45f, 0.5f, 0.38f, 1);
    steel.color = Color(0.55f, 0.6f, 0.66f, 1);
    steel.SetFloat("Specular", 0.4f);
    orange.color = Color(0.9f, 0.45f, 0.12f, 1);
    glow.color = Color(0.1f, 0.1f, 0.1f, 1);
    glow.emissive = Color(0.2f, 0.9f, 1.0f, 1);
    ghost.color = Color(0.3f, 0.6f, 1.0f, 0.45f);
    fire.color = Color(1, 0.6f, 0.2f, 1);
    f.items.push_back({&ground, 0, &groundMat, Mat4(1.0f)});
    f.items.push_back({&box, 0, &steel, TRS(Vec3(-4, 0.75f, 2), Euler(0, 30, 0), Vec3(1.5f))});
    f.items.push_back({&sphere, 0, &orange, TRS(Vec3(-1.5f, 1, 1), QuatIdentity, Vec3(2))});
    f.items.push_back({&cyl, 0, &steel, TRS(Vec3(1.2f, 1, 2), QuatIdentity, Vec3(1))});
    f.items.push_back({&cap, 0, &orange, TRS(Vec3(3.2f, 1, 1.5f), QuatIdentity, Vec3(1))});
    f.items.push_back({&cone, 0, &glow, TRS(Vec3(5.2f, 0.75f, 3), QuatIdentity, Vec3(1.5f))});
    f.items.push_back({&quad, 0, &ghost, TRS(Vec3(0, 1.2f, -2), QuatIdentity, Vec3(2.5f, 1.6f, 1))});
    for (int i = 0; i < 12; ++i)
        f.items.push_back(
            {&box, 0, i % 2 ? &steel : &orange,
             TRS(Vec3(-30 + 6 * i, 2, 40 + 5 * (i % 3)), Euler(0, 15.0f * i, 0), Vec3(3, 4, 3))});
    Trail trail;
    trail.time = 5;
    trail.startWidth = 0.25f;
    trail.endWidth = 0.02f;
    trail.startColor = Color(1, 0.9f, 0.5f, 1);
    for (int i = 0; i <= 30; ++i)
        trail.Update(Vec3(-6 + 0.4f * i, 2.5f + std::sin(0.3f * i) * 0.6f, 0), 0.1f * i);
    f.trails.push_back({&trail, &fire});
    ParticleSimulation sparks(3);
    sparks.Burst(120, Vec3(5.2f, 2.2f, 3));
    sparks.Step(0.15f);
    f.particles.push_back({&sparks, &fire});
    f.labels.push_back({"TARGET 3", Vec3(-1.5f, 2.6f, 1), QuatIdentity, true, 0.5f, Color(1, 1, 1, 1)});

    renderer->Render(f);
    PixelImage img = window->ReadPixels();
    ASSERT_TRUE(window->SaveScreenshot(IRONSTRIDE_BINARY_DIR "/render_showcase.png", &error)) << error;
    EXPECT_TRUE(renderer->Errors().empty()) << renderer->Errors().front();
    Color groundPx = img.PixelBottomUp(20, 10), skyPx = img.PixelBottomUp(20, SH - 5);
    EXPECT_GT(groundPx.y, groundPx.z); // green-grey ground, not blue sky
    EXPECT_GT(skyPx.z, skyPx.x);
    // The sphere (centre on screen from the camera's projection) is brighter towards the light.
    Vec3 centre = f.camera.WorldToScreenPoint(Vec3(-1.5f, 1, 1));
    Vec3 toLight = -f.light.Direction();
    Vec3 litSide =
        f.camera.WorldToScreenPoint(Vec3(-1.5f, 1, 1) + Normalize(Vec3(toLight.x, toLight.y, 0)) * 0.8f);
    Vec3 darkSide =
        f.camera.WorldToScreenPoint(Vec3(-1.5f, 1, 1) - Normalize(Vec3(toLight.x, toLight.y, 0)) * 0.8f);
    ASSERT_GT(centre.z, 0);
    Color lit = img.PixelBottomUp(int(litSide.x), int(litSide.y)),
          dark = img.PixelBottomUp(int(darkSide.x), int(darkSide.y));
    EXPECT_GT(lit.x, dark.x + 0.1f);
}

// The phone path: an OpenGL ES 3.0 context compiles every shader and draws the same lit box.
TEST(WindowTest, GlesContextDrawsTheSamePixels) {
    std::string error;
    auto window = Window::Create({W, H, true, "es", true, true, true}, &error);
    ASSERT_TRUE(window) << "no ES 3.0 context: " << error;
    EXPECT_TRUE(window->IsGLES()) << window->GLDescription();
    auto renderer = Renderer::Create(*window, {}, &error);
    ASSERT_TRUE(renderer) << error;
    RenderFrame f;
    f.camera.pixelWidth = W;
    f.camera.pixelHeight = H;
    Mesh box = CreateBox();
    Material m(ShaderKind::Lit);
    m.color = Color(0.9f, 0.1f, 0.1f, 1);
    f.items.push_back({&box, 0, &m, TRS(Vec3(0, 0, 3), QuatIdentity, Vec3(1))});
    f.labels.push_back({"ES", Vec3(0, 1, 3), QuatIdentity, false, 0.5f, Color(1)});
    renderer->Render(f);
    Color c = window->ReadPixels().PixelBottomUp(W / 2, H / 2);
    EXPECT_GT(c.x, 0.4f);
    EXPECT_LT(c.y, 0.2f);
    EXPECT_TRUE(renderer->Errors().empty()) << renderer->Errors().front();
}

TEST(WindowTest, RejectsBadSize) {
    std::string error;
    EXPECT_FALSE(Window::Create({0, 100, true, "bad"}, &error));
    EXPECT_NE(error.find("not positive"), std::string::npos);
}

} // namespace
