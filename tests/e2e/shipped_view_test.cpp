// How much of the view the mech's own body and guns take, over the aim range: a mask pass in the
// test rasterises every triangle of the mech's model and weapons (not the cockpit interior) on a
// coarse grid of the screen, at each yaw and pitch limit and the centre, with each weapon set, and
// in the walking pose. Back faces are culled as the renderer culls them; triangles are not depth-tested against the interior, so a pillar in front
// of a gun still counts the gun: the figure errs high.
#include "e2e/shipped_game.h"

#include "cockpit/cockpit_records.h"
#include "platform/render/mesh.h"
#include "platform/render/render_components.h"
#include "view/camera_feature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace game;
using shipped::ShippedGame;

namespace {

constexpr int GridW = 160, GridH = 90;

struct Mask {
    std::vector<char> cells = std::vector<char>(GridW * GridH, 0);
    char& at(int x, int y) { return cells[y * GridW + x]; }

    // Cells whose centres a screen triangle (pixels, z the depth) covers nearer than `nearer`.
    void Fill(platform::Vec3 sa, platform::Vec3 sb, platform::Vec3 sc, float w, float h, float nearer) {
        auto cell = [&](platform::Vec3 p) { return platform::Vec2(p.x / w * GridW, p.y / h * GridH); };
        platform::Vec2 a = cell(sa), b = cell(sb), c = cell(sc);
        float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        // Front faces run clockwise on the screen (y up): the renderer culls the others, such as
        // the inside of the head's shell around the eye.
        if (area > -1e-9f) return;
        int x0 = std::max(0, int(std::min({a.x, b.x, c.x}))), x1 = std::min(GridW - 1, int(std::max({a.x, b.x, c.x})));
        int y0 = std::max(0, int(std::min({a.y, b.y, c.y}))), y1 = std::min(GridH - 1, int(std::max({a.y, b.y, c.y})));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                platform::Vec2 p(x + 0.5f, y + 0.5f);
                float w0 = ((b.x - p.x) * (c.y - p.y) - (c.x - p.x) * (b.y - p.y)) / area;
                float w1 = ((c.x - p.x) * (a.y - p.y) - (a.x - p.x) * (c.y - p.y)) / area;
                if (w0 < 0 || w1 < 0 || w0 + w1 > 1) continue;
                // Depth is interpolated as 1/z across a projected triangle.
                float z = 1.0f / (w0 / sa.z + w1 / sb.z + (1 - w0 - w1) / sc.z);
                if (z < nearer) at(x, y) = 1;
            }
    }
    // Fraction of the cells of a screen rectangle (fractions from the bottom-left) that are set.
    float Coverage(float x0, float y0, float x1, float y1) {
        int n = 0, set = 0;
        for (int y = int(y0 * GridH); y < int(y1 * GridH); ++y)
            for (int x = int(x0 * GridW); x < int(x1 * GridW); ++x) {
                ++n;
                set += at(x, y);
            }
        return n ? float(set) / float(n) : 0;
    }
};

struct View {
    ShippedGame& game = ShippedGame::Get();
    CockpitObject* cockpit = CockpitSystem::Data().CurrentCockpit.Get();
    platform::Camera* camera = CameraSystem::Data().CameraObject->Ref->camera.Get();

    // The mech's and its weapons' triangles on the screen; the interior (the cockpit's subtree) left out.
    // Only surfaces nearer the eye than `nearer` count (the raised HUD panels stand a little under
    // a unit ahead: the chest or a gun behind one cannot hide it).
    Mask MechMask(float nearer = 1e9f) {
        Mask mask;
        std::vector<platform::MeshFilter*> filters;
        game.mech()->object().GetComponentsInChildren(filters);
        float w = float(camera->pixelWidth()), h = float(camera->pixelHeight());
        for (platform::MeshFilter* f : filters) {
            if (!f->object().activeInHierarchy() || f->object().IsChildOf(&cockpit->object())) continue;
            const platform::Mesh* mesh = f->mesh();
            if (!mesh) continue;
            std::vector<platform::Vec3> screen;
            for (const platform::Vec3& v : mesh->Vertices())
                screen.push_back(camera->WorldToScreenPoint(f->transform().TransformPoint(v)));
            std::vector<uint32_t> tris = mesh->AllTriangles();
            for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
                const auto &a = screen[tris[i]], &b = screen[tris[i + 1]], &c = screen[tris[i + 2]];
                if (a.z < camera->nearClipPlane || b.z < camera->nearClipPlane || c.z < camera->nearClipPlane)
                    continue; // behind the eye (nothing of the mech is that close and in view)
                mask.Fill(a, b, c, w, h, nearer);
            }
        }
        return mask;
    }
    // The screen rectangle (fractions) of an interior object's meshes.
    std::array<float, 4> Rect(const platform::Object& o) {
        float w = float(camera->pixelWidth()), h = float(camera->pixelHeight());
        std::array<float, 4> r{1, 1, 0, 0};
        std::vector<platform::MeshFilter*> filters;
        o.GetComponentsInChildren(filters);
        for (platform::MeshFilter* f : filters)
            for (const platform::Vec3& v : f->mesh()->Vertices()) {
                platform::Vec3 p = camera->WorldToScreenPoint(f->transform().TransformPoint(v));
                r = {std::min(r[0], p.x / w), std::min(r[1], p.y / h), std::max(r[2], p.x / w), std::max(r[3], p.y / h)};
            }
        return r;
    }
};

// The windscreen as the 16:9 view shows it, between the pillars, the roof's lip and the dashboard.
constexpr float WindX0 = 0.1f, WindY0 = 0.27f, WindX1 = 0.9f, WindY1 = 0.8f;

} // namespace

TEST(ShippedView, TheMechsOwnGeometryCoversLittleOfTheWindscreenAndNoneOfAHudPanel) {
    View view;
    ASSERT_EQ(view.game.error, "");
    CockpitRef* inner = view.cockpit->RefInner.Get();
    const CockpitPreset& preset = *view.cockpit->Preset;
    MechSystem::Raise().StartMechLogic();
    MechSystem::Raise().SetMechStatus(MechStatus::Battle);
    view.game.Step(60);
    platform::Object* health = inner->PanelBattle->FindChild("Panel Health");
    platform::Object* targets = inner->PanelBattle->FindChild("Panel Targets");
    ASSERT_TRUE(health && targets);
    float worst = 0;
    std::string worstPose;
    for (std::size_t set = 0; set < inner->WeaponRefs.size(); ++set) {
        CockpitSystem::Raise().SetWeapon(inner->WeaponRefs[set].Get());
        view.game.Step(60);
        float setWorst = 0;
        for (float pitch : {preset.LookAtBattle - preset.DeltaHorizontally, preset.LookAtBattle,
                            preset.LookAtBattle + preset.DeltaHorizontally})
            for (float yaw : {-preset.DeltaVertically, -preset.DeltaVertically / 2, 0.0f, preset.DeltaVertically / 2,
                              preset.DeltaVertically}) {
                view.cockpit->transform().SetLocalRotation(platform::Euler(pitch, yaw, 0));
                view.game.Step(3); // the aim point and the guns follow
                std::string pose = "weapon set " + std::to_string(set + 1) + ", pitch " + std::to_string(int(pitch)) +
                                   ", yaw " + std::to_string(int(yaw));
                Mask mask = view.MechMask();
                float windscreen = mask.Coverage(WindX0, WindY0, WindX1, WindY1);
                if (windscreen > worst) worst = windscreen, worstPose = pose;
                setWorst = std::max(setWorst, windscreen);
                EXPECT_LE(windscreen, 0.05f) << pose;
                Mask near = view.MechMask(0.95f);
                for (platform::Object* panel : {health, targets}) {
                    auto r = view.Rect(*panel);
                    EXPECT_EQ(near.Coverage(r[0], r[1], r[2], r[3]), 0) << panel->name() << " at " << pose;
                }
            }
        std::printf("weapon set %zu: at worst %.1f%% of the windscreen\n", set + 1, setWorst * 100);
    }
    std::printf("the mech's own geometry over the windscreen: worst %.1f%% (%s)\n", worst * 100, worstPose.c_str());
    MechSystem::Raise().SetMechStatus(MechStatus::BattleComplete);
    MechSystem::Raise().SetMechStatus(MechStatus::MoveMode);
    view.game.Step(240); // the walking pose
    float walking = view.MechMask().Coverage(WindX0, WindY0, WindX1, WindY1);
    std::printf("walking: %.1f%%\n", walking * 100);
    EXPECT_LE(walking, 0.05f);
}
