// The overlay drawn through SDL's offscreen driver (EGL on Mesa) over a rendered scene, and the
// inspector toggled by a real SDL key event. Fails, never skips, when no context can be made.
#include "platform/input/input_module.h"
#include "platform/overlay/overlay.h"
#include "platform/render/render.h"
#include "platform/render/render_components.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using namespace platform;

namespace {

constexpr int W = 320, H = 240;

// Bounds of the pixels that differ from the sky, bottom-up pixel coordinates.
struct Ink {
    int count = 0;
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    int width() const { return maxX - minX + 1; }
    int height() const { return maxY - minY + 1; }
};

// Run on a desktop GL 3.3 core context and on an ES 3.0 one, as phones have.
class OverlayPixels : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        std::string error;
        WindowOptions options{W, H, true, "overlay"};
        options.gles = GetParam();
        window = Window::Create(options, &error);
        ASSERT_TRUE(window) << "headless GL context could not be made: " << error;
        ASSERT_EQ(window->IsGLES(), GetParam());
        renderer = Renderer::Create(*window, {}, &error);
        ASSERT_TRUE(renderer) << error;
        scene = std::make_unique<Scene>();
        scene->time().fixedFrameDuration = 1.0f / 60;
        InputModule& in = scene->Module<InputModule>();
        in.Attach(&input);
        in.SetScreenSize(W, H);
        RenderModule& render = scene->Module<RenderModule>();
        render.Attach(renderer.get(), window.get());
        render.SetScreenSize(W, H);
        render.environment.skyZenith = render.environment.skyHorizon = render.environment.skyGround = sky;
        render.environment.fog = false;
        overlay = &scene->Module<OverlayModule>(); // after the 3D pass, so it draws over it
        overlay->Attach(window.get(), &input);
    }
    void TearDown() override { scene.reset(); } // before the window: GL objects go with the context

    PixelImage Frame() {
        scene->Step(1.0f / 60);
        return window->ReadPixels();
    }
    static bool Near(Color a, Color b, float tol = 6.0f / 255.0f) {
        return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
    }
    Ink InkOf(const PixelImage& img, int x0 = 0, int y0 = 0, int x1 = W, int y1 = H) const {
        Ink ink;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                if (Near(img.PixelBottomUp(x, y), sky)) continue;
                ++ink.count;
                ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
            }
        return ink;
    }
    static void PushKey(SDL_Keycode key, SDL_Scancode scancode, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = scancode;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    const Color sky{0.1f, 0.2f, 0.4f, 1};
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    Input input;
    std::unique_ptr<Scene> scene;
    OverlayModule* overlay = nullptr;
};

TEST_P(OverlayPixels, ALabelInksItsLineBoxAtItsSizeAndNothingElse) {
    struct Case {
        float size;
        Vec2 upperLeft;
    };
    for (Case c : {Case{12, {4, H - 4}}, Case{38, {20, 150}}, Case{100, {10, 110}}}) {
        SCOPED_TRACE(c.size);
        Overlay::Label("Hd 60", c.upperLeft, c.size, Color(1, 0, 0, 1));
        PixelImage img = Frame();
        Ink all = InkOf(img);
        ASSERT_GT(all.count, 0);
        // Everything drawn lies in the line box right of and below the corner (a pixel of filtering
        // slack) ...
        EXPECT_GE(all.minX, int(c.upperLeft.x) - 1);
        EXPECT_LE(all.maxY, int(c.upperLeft.y));
        EXPECT_GE(all.minY, int(c.upperLeft.y - c.size) - 1);
        // ... and the capitals and ascenders span most of it: the size is the one asked for, not
        // the baked size nearest to it.
        EXPECT_GE(all.height(), int(0.6f * c.size));
        // The strokes are the label's colour where they cover whole pixels.
        bool solid = false;
        for (int y = all.minY; y <= all.maxY && !solid; ++y)
            for (int x = all.minX; x <= all.maxX && !solid; ++x)
                solid = Near(img.PixelBottomUp(x, y), Color(1, 0, 0, 1));
        EXPECT_TRUE(solid);
    }
    EXPECT_EQ(InkOf(Frame()).count, 0) << "a label not queued again is not drawn again";
    EXPECT_TRUE(overlay->Errors().empty());
}

TEST_P(OverlayPixels, LabelsAlignInTheirRectangle) {
    OverlayLabel centred;
    centred.text = "MID";
    centred.min = Vec2(0, 0);
    centred.max = Vec2(W / 2, H);
    centred.fontSize = 30;
    centred.align = TextAlign::Center;
    centred.verticalAlign = TextVerticalAlign::Middle;
    OverlayLabel corner = centred;
    corner.text = "END";
    corner.min = Vec2(W / 2, 0);
    corner.max = Vec2(W, H);
    corner.align = TextAlign::Right;
    corner.verticalAlign = TextVerticalAlign::Bottom;
    Overlay::Label(centred);
    Overlay::Label(corner);
    PixelImage img = Frame();

    Ink left = InkOf(img, 0, 0, W / 2, H);
    ASSERT_GT(left.count, 0);
    EXPECT_NEAR((left.minX + left.maxX) / 2.0, W / 4.0, 2.0);
    // Capitals sit between the baseline and the cap height, so their middle is a little above the
    // line box's.
    EXPECT_NEAR((left.minY + left.maxY) / 2.0, H / 2.0, 30 * 0.15);

    Ink right = InkOf(img, W / 2, 0, W, H);
    ASSERT_GT(right.count, 0);
    EXPECT_NEAR(right.maxX, W - 1, 30 * 0.15);
    EXPECT_LE(right.minY, int(30 * 0.3)) << "on the bottom edge, raised only by the font's descent";
}

TEST_P(OverlayPixels, F1ThroughSdlOpensTheInspectorOverTheSceneAndClosesIt) {
    Object* mech = scene->CreateObject("Mech");
    scene->CreateObject("Cockpit", mech);
    scene->CreateObject("Sun")->SetActive(false);
    EXPECT_EQ(InkOf(Frame()).count, 0) << "closed and no labels: the overlay draws nothing";

    PushKey(SDLK_F1, SDL_SCANCODE_F1, true);
    PixelImage open = Frame();
    ASSERT_TRUE(overlay->inspectorOpen());
    EXPECT_EQ(overlay->inspector().ObjectsText(), "Mech\n  Cockpit\nSun [inactive]\n");
    // Its windows cover the upper left of the screen; the lower right stays sky.
    EXPECT_GT(InkOf(open, 0, H / 2, W / 4, H).count, (W / 4) * (H / 2) / 2);
    EXPECT_EQ(InkOf(open, W * 3 / 4, 0, W, H / 4).count, 0);

    // A key held open stays one press: repeats do not toggle.
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.repeat = 1;
    repeat.key.keysym.sym = SDLK_F1;
    SDL_PushEvent(&repeat);
    PushKey(SDLK_F1, SDL_SCANCODE_F1, false);
    Frame();
    EXPECT_TRUE(overlay->inspectorOpen());

    PushKey(SDLK_F1, SDL_SCANCODE_F1, true);
    EXPECT_EQ(InkOf(Frame()).count, 0);
    EXPECT_FALSE(overlay->inspectorOpen());
    EXPECT_TRUE(overlay->Errors().empty());
}

TEST_P(OverlayPixels, AClickOnAHierarchyRowSelectsItsObject) {
    scene->CreateObject("Mech");
    overlay->SetInspectorOpen(true);
    Frame(); // lays the windows out
    // The first row sits under the hierarchy window's title bar: one title and one row below the
    // window's top, a little in from its left edge past the checkbox.
    const float row = float(H) / 60 < 13 ? 13 : float(H) / 60; // the inspector's font size
    const Vec2 click(row * 7, H - row * 3.2f);
    input.PushPointerPixels(PointerPhase::Down, click);
    Frame();
    input.PushPointerPixels(PointerPhase::Up, click);
    Frame();
    ASSERT_NE(overlay->inspector().selected(), nullptr);
    EXPECT_EQ(overlay->inspector().selected()->name(), "Mech");
    EXPECT_NE(overlay->inspector().FieldsText().find("Transform\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Contexts, OverlayPixels, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GLES30" : "GL33"; });

} // namespace
