/*
 * Builds small scenes from render components, steps them and checks the frame that RenderModule
 * collected. Most tests need no window: they read the frame's lists of items, trails, particles
 * and decals as plain data. A change to an object shows up there only after the next Step. The
 * last test attaches a real renderer and headless window and reads pixels back.
 */
#include "platform/render/render_components.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr int ViewW = 160, ViewH = 120;

// A scene with a camera at the origin looking along +z and a light shining the same way.
struct World {
    Scene scene;
    // Not owned here: it points at the component created inside the scene above.
    Camera* camera;
    World() {
        // A fixed frame length ties simulated time to the number of steps and not to how fast the
        // test runs, which the trail and particle checks rely on.
        scene.time().fixedFrameDuration = 1.0f / 30.0f;
        scene.Module<RenderModule>().SetScreenSize(ViewW, ViewH);
        scene.Module<RenderModule>().environment.fog = false;
        camera = scene.CreateObject("Camera")->AddComponent<Camera>();
        Object* light = scene.CreateObject("Light");
        // A tint, so that the light found in the frame can be told from a plain white one.
        light->AddComponent<Light>()->color = Color(1, 0.5f, 0.5f, 1);
    }
    // Both assets are taken by value and moved into the components, so a caller that passes the
    // same pointer twice gets two renderers sharing one mesh or material. A null material still
    // fills the slot, giving a list with one empty entry, not an empty list.
    MeshRenderer* AddBox(const char* name, Vec3 position, AssetRef<Material> material, AssetRef<Mesh> mesh) {
        Object* o = scene.CreateObject(name);
        o->transform().SetPosition(position);
        o->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
        MeshRenderer* r = o->AddComponent<MeshRenderer>();
        r->sharedMaterials = {std::move(material)};
        return r;
    }
    // Refers to the module's latest frame, so it is fetched again after every Step.
    const RenderFrame& Frame() { return scene.Module<RenderModule>().lastFrame(); }
};

TEST(RenderComponentsTest, CollectsActiveRenderersCameraAndLightWithoutAWindow) {
    World w;
    auto box = std::make_shared<Mesh>(CreateBox());
    auto mat = std::make_shared<Material>(ShaderKind::Lit);
    w.AddBox("A", Vec3(0, 0, 5), mat, box);
    MeshRenderer* hidden = w.AddBox("B", Vec3(1, 0, 5), mat, box);
    hidden->object().SetActive(false);
    MeshRenderer* off = w.AddBox("C", Vec3(2, 0, 5), mat, box);
    off->SetEnabled(false);
    w.AddBox("NoMaterial", Vec3(3, 0, 5), nullptr, box);
    w.camera->transform().SetPosition(Vec3(0, 1, 0));
    w.scene.Step(0);

    const RenderFrame& f = w.Frame();
    // Only A is left: B's object is inactive, C's renderer is disabled and the last box has a null
    // material.
    ASSERT_EQ(f.items.size(), 1u);
    EXPECT_EQ(f.items[0].mesh, box.get());
    // Column 3 of the world matrix holds the translation.
    EXPECT_EQ(Vec3(f.items[0].world[3]), Vec3(0, 0, 5));
    EXPECT_EQ(f.camera.position, Vec3(0, 1, 0));
    EXPECT_EQ(f.camera.pixelWidth, ViewW);
    EXPECT_EQ(f.light.color, Color(1, 0.5f, 0.5f, 1));
    // Rays work without any GL: the centre ray runs along the camera's forward axis.
    CameraRay ray = w.camera->ScreenPointToRay(Vec3(ViewW / 2.0f, ViewH / 2.0f, 0));
    EXPECT_NEAR(ray.direction.z, 1.0f, 1e-5f);
}

TEST(RenderComponentsTest, MaterialSlotsDrawTheirSubMeshes) {
    World w;
    auto two = std::make_shared<Mesh>(CreateBox());
    two->SetTriangles({0, 1, 2}, 1);
    two->SetTriangles({4, 5, 6}, 2); // a third sub-mesh without a material: not drawn
    auto a = std::make_shared<Material>(), b = std::make_shared<Material>();
    MeshRenderer* r = w.AddBox("Piece", Vec3(0, 0, 5), a, two);
    // Slots and sub-meshes pair up by index: two slots against three sub-meshes give two items,
    // and sub-mesh 2 is left out.
    r->sharedMaterials = {a, b};
    w.scene.Step(0);
    ASSERT_EQ(w.Frame().items.size(), 2u);
    EXPECT_EQ(w.Frame().items[0].material, a.get());
    EXPECT_EQ(w.Frame().items[1].subMesh, 1);
    EXPECT_EQ(w.Frame().items[1].material, b.get());
}

TEST(RenderComponentsTest, SetFloatChangesOnlyThisRenderersCopy) {
    World w;
    auto box = std::make_shared<Mesh>(CreateBox());
    auto line = std::make_shared<Material>(ShaderKind::Line);
    line->SetFloat("Value", 1);
    MeshRenderer* r1 = w.AddBox("One", Vec3(0, 0, 5), line, box);
    MeshRenderer* r2 = w.AddBox("Two", Vec3(1, 0, 5), line, box);
    // The first write gives r1 its own copy of the material. The shared material, which r2 still
    // uses, keeps its 1.
    r1->SetFloat("Value", 0.25f);
    EXPECT_EQ(line->GetFloat("Value"), 1.0f);
    EXPECT_EQ(r1->material()->GetFloat("Value"), 0.25f);
    EXPECT_EQ(r2->material(), line.get());
    // A second write must reach the same copy; a fresh clone of the shared material would bring
    // Value back to 1.
    r1->SetFloat("Length", 12);
    EXPECT_EQ(r1->material()->GetFloat("Value"), 0.25f) << "one copy per renderer, kept";
    w.scene.Step(0);
    EXPECT_NE(w.Frame().items[0].material, w.Frame().items[1].material);
    // The renderer has one slot, so index 3 is out of range and yields null.
    EXPECT_EQ(r1->MaterialInstance(3), nullptr);
}

TEST(RenderComponentsTest, EditableMeshLeavesTheSharedMeshAlone) {
    World w;
    auto shared = std::make_shared<Mesh>(CreateBox());
    MeshRenderer* r = w.AddBox("Sector", Vec3(0, 0, 5), std::make_shared<Material>(), shared);
    MeshFilter* filter = r->object().GetComponent<MeshFilter>();
    Mesh& own = filter->EditableMesh();
    // Collapses the copy onto the origin. No corner of a box lies there, so a zero vertex in the
    // shared mesh would mean that the two share storage.
    own.SetVertices(std::vector<Vec3>(own.Vertices().size(), Vec3(0)));
    EXPECT_NE(shared->Vertices()[0], Vec3(0));
    w.scene.Step(0);
    EXPECT_EQ(w.Frame().items[0].mesh, &own);
}

TEST(RenderComponentsTest, TrailsFollowAndClearParticlesBurstOnEnable) {
    World w;
    auto add = std::make_shared<Material>(ShaderKind::Additive);
    Object* bullet = w.scene.CreateObject("Bullet");
    TrailRenderer* trail = bullet->AddComponent<TrailRenderer>();
    trail->material = add;
    trail->time = 1;
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i < 10; ++i) {
        // Each move of 0.5 exceeds the 0.1 spacing, and ten steps of 1/30 s stay well inside the
        // one-second life, so points build up and none age out. The last position is 0.5 * 9 =
        // 4.5.
        bullet->transform().SetPosition(Vec3(0.5f * i, 0, 5));
        w.scene.Step(0);
    }
    EXPECT_GE(trail->trail().Points().size(), 5u);
    EXPECT_EQ(trail->trail().Points().back().position, Vec3(4.5f, 0, 5));
    ASSERT_EQ(w.Frame().trails.size(), 1u);
    // Clearing has to come with the jump: the old points are less than a second old and would
    // otherwise stay, joined to the new place by a long streak.
    trail->Clear();
    bullet->transform().SetPosition(Vec3(-20, 0, 5));
    w.scene.Step(0);
    for (const auto& p : trail->trail().Points())
        EXPECT_EQ(p.position, Vec3(-20, 0, 5)) << "no streak from the old place";

    Object* hit = w.scene.CreateObject("Hit");
    // The emitter bursts when it becomes active, so the object is kept off until the material and
    // burst count are set.
    hit->SetActive(false);
    ParticleEmitter* sparks = hit->AddComponent<ParticleEmitter>();
    sparks->material = add;
    sparks->burstCount = 25;
    hit->SetActive(true);
    // No step has run since activation: the burst happens in SetActive itself.
    EXPECT_EQ(sparks->simulation().Particles().size(), 25u);
    w.scene.Step(0);
    ASSERT_EQ(w.Frame().particles.size(), 1u);
    // Sixty steps of 1/30 s are about two seconds, enough to outlast the particles; an emitter
    // with none left adds nothing to the frame.
    for (int i = 0; i < 60; ++i)
        w.scene.Step(0);
    EXPECT_FALSE(sparks->isAlive());
    EXPECT_TRUE(w.Frame().particles.empty());
}

// A decal's circle is its object's position and x-scale; it follows the object's active state and
// its own enabled flag. Past the per-frame cap the nearest to the eye (by their rims) are kept.
TEST(RenderComponentsTest, GroundDecalsFollowTheirObjectsAndTheNearestAreKept) {
    World w;
    Object* parent = w.scene.CreateObject("Point");
    parent->transform().SetPosition(Vec3(10, 0, 20));
    parent->transform().SetLocalScale(Vec3(64, 1, 64));
    Object* zone = w.scene.CreateObject("Zone");
    // With false the zone keeps its local transform, so it takes on the parent's position and its
    // scale of 64.
    zone->SetParent(parent, false);
    zone->transform().SetLocalPosition(Vec3(0, 0.15f, 0));
    GroundDecal* decal = zone->AddComponent<GroundDecal>();
    decal->color = Color(0.95f, 0.12f, 0.08f, 0.16f);
    w.scene.Step(0);
    ASSERT_EQ(w.Frame().decals.size(), 1u);
    // The centre is the object's world (x, z), with the height dropped. The radius below is half
    // the x-scale: 64 / 2 = 32.
    EXPECT_EQ(w.Frame().decals[0].centre, Vec2(10, 20));
    EXPECT_FLOAT_EQ(w.Frame().decals[0].radius, 32.0f);
    EXPECT_EQ(w.Frame().decals[0].color, decal->color);
    // Switching off the parent, not the zone, shows that the inherited active state counts.
    parent->SetActive(false);
    w.scene.Step(0);
    EXPECT_TRUE(w.Frame().decals.empty()) << "inactive: not drawn";
    // The parent comes back first, so that only the disabled component can explain the empty list.
    parent->SetActive(true);
    decal->SetEnabled(false);
    w.scene.Step(0);
    EXPECT_TRUE(w.Frame().decals.empty()) << "disabled: not drawn";

    // Rims at 5, 0 (inside), 40, 2, 9 and 30 units from the eye at the origin.
    const std::vector<DecalItem> all = {{Vec2(10, 0), 5},  {Vec2(1, 1), 3},  {Vec2(0, 50), 10},
                                        {Vec2(0, -6), 4}, {Vec2(-12, 0), 3}, {Vec2(0, 40), 10}};
    std::vector<DecalItem> kept = all;
    // The eye is 20 units up, but distance is measured on the ground. Taking the height into the
    // centre distances would put (0, -6) at about 16.9, ahead of (1, 1) at about 17.1.
    KeepNearestDecals(kept, Vec3(0, 20, 0));
    ASSERT_EQ(kept.size(), static_cast<size_t>(MaxDecalsPerFrame));
    // Nearest first, with rims at 0, 2, 5 and 9. The loop below indexes this list up to
    // MaxDecalsPerFrame, so raising that cap needs more entries here.
    const Vec2 expected[] = {Vec2(1, 1), Vec2(0, -6), Vec2(10, 0), Vec2(-12, 0)};
    for (int i = 0; i < MaxDecalsPerFrame; ++i) EXPECT_EQ(kept[i].centre, expected[i]) << i;
}

// The whole path with a headless window: a lit box drawn by components, and a 3D label.
TEST(RenderComponentsTest, DrawsThroughTheRenderer) {
    std::string error;
    auto window = Window::Create({ViewW, ViewH, true, "components"}, &error);
    ASSERT_TRUE(window) << "headless GL context could not be made: " << error;
    auto renderer = Renderer::Create(*window, {}, &error);
    ASSERT_TRUE(renderer) << error;
    // Declared after the window and renderer so that it is destroyed before them: its render
    // module is handed raw pointers to both.
    World w;
    w.scene.Module<RenderModule>().Attach(renderer.get(), window.get());
    auto mat = std::make_shared<Material>(ShaderKind::Lit);
    mat->color = Color(0.2f, 0.8f, 0.3f, 1);
    w.AddBox("Box", Vec3(0, 0, 4), mat, std::make_shared<Mesh>(CreateBox()));
    Object* label = w.scene.CreateObject("Label");
    label->transform().SetPosition(Vec3(0, 1.2f, 4));
    label->AddComponent<TextLabel3D>()->text = "3";
    w.scene.Step(0);
    PixelImage img = window->ReadPixels();
    Color centre = img.PixelBottomUp(ViewW / 2, ViewH / 2);
    EXPECT_GT(centre.y, centre.x + 0.2f) << "the green box";
    // The label is drawn too but does not count as an item.
    EXPECT_EQ(renderer->Stats().items, 1);
    EXPECT_EQ(w.camera->pixelWidth(), ViewW);
    int white = 0;
    // Only the upper half is scanned, since the label sits above the box. Red and blue must both
    // be near full, which the green box cannot reach.
    for (int y = ViewH / 2; y < ViewH; ++y)
        for (int x = 0; x < ViewW; ++x)
            white += img.PixelBottomUp(x, y).x > 0.95f && img.PixelBottomUp(x, y).z > 0.95f;
    EXPECT_GT(white, 20) << "the label's glyph";
}

} // namespace
