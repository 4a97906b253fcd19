// The UI drawn by the renderer over a 3D frame, read back pixel by pixel (SDL's offscreen driver).
#include "platform/app/log.h"
#include "platform/assets/asset_database.h"
#include "platform/render/image_io.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_draw.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;

namespace {

// The image is small because every test reads it back whole; the expected pixel positions below
// are worked out from these two numbers.
constexpr int W = 200, H = 150;
const Color sky{0.2f, 0.3f, 0.5f, 1};

// Compares red, green and blue one by one and ignores alpha. The default tolerance of four 8-bit
// steps absorbs rounding on the way to the framebuffer and back.
bool Near(Color a, Color b, float tol = 4.0f / 255.0f) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

// A window, a renderer, and a scene whose canvas maps one canvas unit to one pixel.
struct UIPixels : ::testing::Test {
    // The declaration order matters: members are destroyed in reverse, so the scene, whose render
    // module was given raw pointers to the other two, goes first, then the renderer, then the
    // window it was created on.
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<Scene> scene;
    Object* canvas = nullptr;

    void SetUp() override {
        std::string error;
        // The window brings the GL context the renderer needs, so it comes first. A failed
        // assertion here ends SetUp and gtest then skips the test's body, so the tests can use the
        // pointers without checking them.
        window = Window::Create({W, H, true, "ui"}, &error);
        ASSERT_TRUE(window) << "headless GL context could not be made: " << error;
        renderer = Renderer::Create(*window, {}, &error);
        ASSERT_TRUE(renderer) << error;
        scene = std::make_unique<Scene>();
        scene->time().fixedFrameDuration = 1.0f / 30.0f;
        auto& render = scene->Module<RenderModule>();
        render.Attach(renderer.get(), window.get());
        Environment& e = render.environment;
        // One colour for all three parts of the sky removes the gradient, and fog is off, so any
        // pixel that differs from sky was drawn by the test's own objects.
        e.skyZenith = e.skyHorizon = e.skyGround = sky;
        e.fog = false;
        render.defaultLight.rotation = QuatIdentity; // the sun behind the camera: a flat sky
        // Called only for its effect on the scene; the returned module isn't needed here.
        scene->Module<UIRenderModule>();
        canvas = scene->CreateObject("Canvas");
        Canvas* c = canvas->AddComponent<Canvas>();
        c->scaleMode = CanvasScaling::Mode::ConstantPixelSize;
    }

    // Anchored at the bottom-left corner: the rect is exactly [min, max) in pixels.
    Object* Element(const char* name, Vec2 min, Vec2 max) {
        Object* o = scene->CreateObject(name, canvas);
        o->AddComponent<UIRect>()->SetLayout({Vec2(0), Vec2(0), min, max, Vec2(0.5f)});
        return o;
    }

    // A change to a component shows in the image only after another call, since the step is what
    // lays out and draws.
    PixelImage Frame() {
        scene->Step(1.0f / 30.0f);
        return window->ReadPixels();
    }

    // The ranges are half-open and clipped to the image, with y counted from the bottom. An empty
    // range returns false, so a wrong box could make a negative check pass.
    static bool AnyNotSky(const PixelImage& img, int x0, int y0, int x1, int y1) {
        for (int y = std::max(y0, 0); y < std::min(y1, H); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, W); ++x)
                if (!Near(img.PixelBottomUp(x, y), sky)) return true;
        return false;
    }
};

TEST_F(UIPixels, ImageCoversExactlyItsAnchoredRect) {
    const Color red(0.9f, 0.1f, 0.1f, 1);
    // Spans x 20 to 59 and y 10 to 39 inclusive, as the maximum edge is not drawn.
    Element("Panel", {20, 10}, {60, 40})->AddComponent<UIImage>()->color = red;
    // Stretched over the top-right quarter through anchors, half transparent over the sky.
    Object* overlay = scene->CreateObject("Overlay", canvas);
    // Anchors from a half to one with zero offsets give x 100 to 200 and y 75 to 150 in the 200 x
    // 150 window.
    overlay->AddComponent<UIRect>()->SetLayout({Vec2(0.5f), Vec2(1), Vec2(0), Vec2(0), Vec2(0.5f)});
    overlay->AddComponent<UIImage>()->color = Color(1, 1, 1, 0.5f);

    PixelImage img = Frame();
    // The four corner pixels and the middle: a rect that is off by one pixel on some side misses
    // at least one of the corners or covers a neighbour tested below.
    for (auto [x, y] : {std::pair{20, 10}, {59, 10}, {20, 39}, {59, 39}, {40, 25}})
        EXPECT_TRUE(Near(img.PixelBottomUp(x, y), red))
            << x << "," << y << " " << glm::to_string(img.PixelBottomUp(x, y));
    // One pixel beyond each side: left, right, below and above.
    for (auto [x, y] : {std::pair{19, 25}, {60, 25}, {40, 9}, {40, 40}})
        EXPECT_TRUE(Near(img.PixelBottomUp(x, y), sky)) << x << "," << y;

    // Half white over the sky gives (0.6, 0.65, 0.75). The tolerance is a little wider because
    // blending adds rounding of its own.
    const Color blended = (sky + Color(1)) * 0.5f;
    EXPECT_TRUE(Near(img.PixelBottomUp(W / 2, H / 2), blended, 6.0f / 255.0f))
        << glm::to_string(img.PixelBottomUp(W / 2, H / 2));
    // Pixel (99, 74) is diagonally next to the overlay's first pixel and must still be plain sky.
    EXPECT_TRUE(Near(img.PixelBottomUp(W / 2 - 1, H / 2 - 1), sky));
}

TEST_F(UIPixels, LaterElementsDrawOverEarlierOnesAndOverTheScene) {
    // A 3D box filling the view's centre, then two overlapping UI rects.
    auto mesh = std::make_shared<Mesh>(CreateBox(Vec3(4)));
    // Unlit, so the box shows its exact green whatever the light does and can be compared by
    // value.
    auto mat = std::make_shared<Material>(ShaderKind::Unlit);
    mat->color = Color(0, 1, 0, 1);
    Object* box = scene->CreateObject("Box");
    box->transform().SetPosition(Vec3(0, 0, 5));
    box->AddComponent<MeshFilter>()->sharedMesh = mesh;
    box->AddComponent<MeshRenderer>()->sharedMaterials = {mat};
    // The two rects share x 110 to 130. No sort order is given, so the order of creation alone
    // decides which covers the other.
    Element("Under", {90, 65}, {130, 95})->AddComponent<UIImage>()->color = Color(1, 0, 0, 1);
    Element("Over", {110, 65}, {150, 95})->AddComponent<UIImage>()->color = Color(0, 0, 1, 1);

    PixelImage img = Frame();
    // x 95 lies only in the red rect and x 120 in the overlap, where the later blue one must win.
    EXPECT_TRUE(Near(img.PixelBottomUp(95, 80), Color(1, 0, 0, 1)));
    EXPECT_TRUE(Near(img.PixelBottomUp(120, 80), Color(0, 0, 1, 1)));
    EXPECT_TRUE(Near(img.PixelBottomUp(100, 60), Color(0, 1, 0, 1))); // the box, outside both rects
}

TEST_F(UIPixels, TextDrawsInsideItsRectOnly) {
    Object* label = Element("Label", {20, 50}, {180, 100}); // one 28 px line of this fits, with room
    UIText* text = label->AddComponent<UIText>();
    text->text = "SCORE 120";
    text->fontSize = 28;
    text->alignment = TextAlignment::MiddleCenter;

    PixelImage img = Frame();
    // First some ink inside the rect, so that a text that drew nothing can't pass; then the four
    // strips around it, which together with the rect make up the whole image.
    EXPECT_TRUE(AnyNotSky(img, 20, 50, 180, 100));
    EXPECT_FALSE(AnyNotSky(img, 0, 0, W, 50));
    EXPECT_FALSE(AnyNotSky(img, 0, 100, W, H));
    EXPECT_FALSE(AnyNotSky(img, 0, 50, 20, 100));
    EXPECT_FALSE(AnyNotSky(img, 180, 50, W, 100));
    // The directory macro has to be a string literal, as it is joined to the file name at compile
    // time.
    ASSERT_TRUE(window->SaveScreenshot(IRONSTRIDE_BINARY_DIR "/ui_text.png"));

    // Upper-left alignment puts the ink in the rect's top-left part.
    text->alignment = TextAlignment::UpperLeft;
    img = Frame();
    // Rows count from the bottom, so y 75 to 100 is the rect's upper half and x 20 to 100 its left
    // half.
    EXPECT_TRUE(AnyNotSky(img, 20, 75, 100, 100));
    EXPECT_FALSE(AnyNotSky(img, 20, 50, 180, 66)); // one 28 px line leaves the bottom clear
    // A strip one pixel wide along the left edge, which must stay sky.
    EXPECT_FALSE(AnyNotSky(img, 20, 50, 21, 100)); // the ink starts a little in from the edge
}

TEST_F(UIPixels, SpritesLoadFromTheAssetFolderUprightAndMissingOnesShowMagenta) {
    // A 1 x 2 image: red top row, green bottom row.
    const auto dir = std::filesystem::path(IRONSTRIDE_BINARY_DIR) / "ui_draw_assets";
    std::filesystem::create_directories(dir / "ui");
    // Four bytes per pixel, RGBA, with the top row first: red, then green.
    ASSERT_TRUE(
        detail::WritePng((dir / "ui/flag.png").string(), 1, 2, {255, 0, 0, 255, 0, 255, 0, 255}, nullptr));
    // Sprite names are relative to this root, which is why the file sits in a "ui" folder below
    // it.
    ASSERT_TRUE(AssetDatabase::Default().AddRoot(dir));

    // The two texels are stretched over 80 rows, so they meet at y 50; the samples at y 85 and y
    // 15 stay far from that border, where filtering could mix them.
    Element("Flag", {10, 10}, {50, 90})->AddComponent<UIImage>()->sprite = "ui/flag.png";
    Element("Broken", {100, 10}, {140, 50})->AddComponent<UIImage>()->sprite = "ui/none.png";
    std::vector<std::string> errors;
    // The sink is a plain function with a user pointer, so the lambda captures nothing and gets
    // the vector through that pointer.
    log::SetSink(
        [](std::string_view line, bool isError, void* user) {
            if (isError) static_cast<std::vector<std::string>*>(user)->emplace_back(line);
        },
        &errors);
    PixelImage img = Frame();
    // A second frame with the same missing sprite, needed to show that the error isn't logged
    // again.
    Frame();
    // Must happen before the vector goes out of scope, or later log lines would be written through
    // a dangling pointer.
    log::SetSink(nullptr, nullptr);

    Color top = img.PixelBottomUp(30, 85), bottom = img.PixelBottomUp(30, 15);
    // Loose limits are enough here, because a flipped image would swap red and green completely.
    EXPECT_GT(top.x, 0.8f);
    EXPECT_LT(top.y, 0.2f);
    EXPECT_GT(bottom.y, 0.8f);
    EXPECT_LT(bottom.x, 0.2f);
    EXPECT_TRUE(Near(img.PixelBottomUp(120, 30), Color(1, 0, 1, 1)));
    ASSERT_EQ(errors.size(), 1u); // once, not every frame
    EXPECT_NE(errors[0].find("ui/none.png"), std::string::npos) << errors[0];
}

// A menu opened long after the start (the pause menu) finds its images on the GPU: they were
// loaded and uploaded while it was hidden, and kept there although nothing drew them for longer
// than the renderer keeps unused textures.
TEST_F(UIPixels, AMenuOpenedLaterFindsItsImagesOnTheGpu) {
    const auto dir = std::filesystem::path(IRONSTRIDE_BINARY_DIR) / "ui_draw_assets";
    std::filesystem::create_directories(dir / "ui");
    ASSERT_TRUE(detail::WritePng((dir / "ui/menu.png").string(), 1, 1, {0, 0, 255, 255}, nullptr));
    ASSERT_TRUE(AssetDatabase::Default().AddRoot(dir));

    Object* menu = Element("Menu", {60, 20}, {140, 80});
    menu->AddComponent<UIImage>()->sprite = "ui/menu.png";
    // Switched off before the first frame, so the image has never been drawn when its upload is
    // checked.
    menu->SetActive(false);

    EXPECT_FALSE(AnyNotSky(Frame(), 0, 0, W, H));
    // The hidden menu's texture is uploaded although the frame shows only sky. The count covers a
    // single frame, not the renderer's lifetime, which is what makes the zero further down
    // meaningful.
    EXPECT_EQ(renderer->Stats().texturesUploaded, 1);
    // 240 steps are twice the limit, so a texture treated as unused would be gone well before the
    // menu opens.
    for (int i = 0; i < 240; ++i) // past the 120 frames after which unused textures are freed
        scene->Step(1.0f / 30.0f);

    menu->SetActive(true);
    PixelImage img = Frame();
    // No upload in the very frame that opens the menu, and the blue pixel proves that it was
    // drawn, so the texture was still there.
    EXPECT_EQ(renderer->Stats().texturesUploaded, 0);
    EXPECT_TRUE(Near(img.PixelBottomUp(100, 50), Color(0, 0, 1, 1)));
}

// A HUD over a lit scene on a phone-shaped screen, saved for a person to look at.
TEST(UIShowcaseTest, HudOverAScene) {
    constexpr int SW = 360, SH = 640;
    std::string error;
    // The window, the renderer and the scene are declared in this order so that the scene is
    // destroyed first and the window last.
    auto window = Window::Create({SW, SH, true, "ui showcase"}, &error);
    ASSERT_TRUE(window) << error;
    auto renderer = Renderer::Create(*window, {}, &error);
    ASSERT_TRUE(renderer) << error;
    Scene scene;
    scene.time().fixedFrameDuration = 1.0f / 30.0f;
    scene.Module<RenderModule>().Attach(renderer.get(), window.get());
    scene.Module<UIRenderModule>();

    Object* cam = scene.CreateObject("Camera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition(Vec3(0, 3, -8));
    cam->transform().SetRotation(Euler(15, 0, 0));
    scene.CreateObject("Sun")->AddComponent<Light>();
    // Finds the light made on the line before, the only one in the scene.
    scene.FindFirst<Light>()->transform().SetRotation(Euler(45, 30, 0));
    // Each object gets a material of its own, so its colour can be set without touching the
    // others. The mesh is taken by value and moved into shared ownership.
    auto addMesh = [&](Mesh mesh, Color color, Vec3 at) {
        auto mat = std::make_shared<Material>(ShaderKind::Lit);
        mat->color = color;
        Object* o = scene.CreateObject("Thing");
        o->transform().SetPosition(at);
        o->AddComponent<MeshFilter>()->sharedMesh = std::make_shared<Mesh>(std::move(mesh));
        o->AddComponent<MeshRenderer>()->sharedMaterials = {mat};
    };
    addMesh(CreatePlane(Vec2(100), 1), Color(0.4f, 0.48f, 0.36f, 1), Vec3(0));
    addMesh(CreateBox(Vec3(2)), Color(0.6f, 0.62f, 0.68f, 1), Vec3(-1.5f, 1, 3));
    addMesh(CreateSphere(1), Color(0.9f, 0.45f, 0.1f, 1), Vec3(1.8f, 1, 2));

    // Authored at 1080 x 1920: one canvas unit is a third of a pixel here.
    Object* canvas = scene.CreateObject("Canvas");
    // The canvas keeps its default settings; 360 / 1080 and 640 / 1920 are both a third, so the
    // scale is the same on either axis.
    canvas->AddComponent<Canvas>();
    auto element = [&](const char* name, Object* parent, RectLayout layout) {
        Object* o = scene.CreateObject(name, parent);
        o->AddComponent<UIRect>()->SetLayout(layout);
        return o;
    };
    // Returns the component so that a caller can change more than the common settings, as the
    // score does with its colour.
    auto text = [&](Object* o, const char* s, float size, TextAlignment a) {
        UIText* t = o->AddComponent<UIText>();
        t->text = s;
        t->fontSize = size;
        t->alignment = a;
        return t;
    };
    // Both anchors lie on the top edge, so the negative offset hangs the bar down from it: 180
    // units, or 60 pixels, across the full width.
    Object* bar = element("TopBar", canvas, {Vec2(0, 1), Vec2(1, 1), Vec2(0, -180), Vec2(0), Vec2(0.5f)});
    bar->AddComponent<UIImage>()->color = Color(0.05f, 0.07f, 0.1f, 0.6f);
    text(element("Level", bar, {Vec2(0), Vec2(1), Vec2(40, 0), Vec2(-40, 0), Vec2(0.5f)}), "LEVEL 3", 64,
         TextAlignment::MiddleLeft);
    text(element("Score", bar, {Vec2(0), Vec2(1), Vec2(40, 0), Vec2(-40, 0), Vec2(0.5f)}), "12 450", 64,
         TextAlignment::MiddleRight)
        ->color = Color(1, 0.85f, 0.3f, 1);
    // Also hung from the top edge, 210 to 250 units below it and 40 in from each side, which is x
    // 13.3 to 346.7 in pixels.
    Object* health =
        element("Health", canvas, {Vec2(0, 1), Vec2(1, 1), Vec2(40, -250), Vec2(-40, -210), Vec2(0.5f)});
    health->AddComponent<UIImage>()->color = Color(0, 0, 0, 0.5f);
    // The stretch layout is only a starting point; the slider below drives this rect to 70 % of
    // its parent.
    Object* fill = element("Fill", health, RectLayout::Stretch());
    fill->AddComponent<UIImage>()->color = Color(0.3f, 0.9f, 0.4f, 1);
    UISlider* slider = health->AddComponent<UISlider>();
    slider->fillRect = Ref<UIRect>(fill->GetComponent<UIRect>());
    slider->value = 0.7f;
    // Anchored to the middle of the bottom edge, so it stays centred at any width: 520 x 200
    // units, about 173 x 67 pixels.
    Object* button =
        element("Fire", canvas, {Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(-260, 120), Vec2(260, 320), Vec2(0.5f)});
    button->AddComponent<UIImage>()->color = Color(0.85f, 0.2f, 0.15f, 0.9f);
    text(element("Label", button, RectLayout::Stretch()), "FIRE", 96, TextAlignment::MiddleCenter);
    text(element("Hint", canvas, {Vec2(0, 0), Vec2(1, 0), Vec2(0, 330), Vec2(0, 400), Vec2(0.5f)}),
         "Tap to shoot, drag to turn\nsmall print stays legible", 36, TextAlignment::LowerCenter);

    scene.Step(1.0f / 30.0f);
    PixelImage img = window->ReadPixels();
    ASSERT_TRUE(window->SaveScreenshot(IRONSTRIDE_BINARY_DIR "/ui_showcase.png", &error)) << error;
    // gtest evaluates the streamed message only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(renderer->Errors().empty()) << renderer->Errors().front();
    // The button's middle holds white letters on red; the health fill stops at 70 %.
    const Rect b = button->GetComponent<UIRect>()->screenRect();
    int white = 0;
    // Scans one row of pixels through the button's middle and adds 1 for each nearly white one.
    // More than 5 are asked for, enough to show that the letters were drawn without depending on
    // their exact shape.
    for (int x = int(b.min.x); x < int(b.max.x); ++x) {
        Color c = img.PixelBottomUp(x, int(b.Center().y));
        white += c.x > 0.9f && c.y > 0.9f && c.z > 0.9f;
    }
    EXPECT_GT(white, 5);
    const Rect h = health->GetComponent<UIRect>()->screenRect();
    // With the numbers above the fill ends at 13.3 + 333.3 * 0.7 = 246.7, so the samples are x 244
    // and 248. Staying two pixels away avoids a blended edge. Green is 0.9 in the fill, while
    // behind it the half-transparent black darkens the scene.
    const float end = h.min.x + h.Size().x * 0.7f;
    EXPECT_GT(img.PixelBottomUp(int(end) - 2, int(h.Center().y)).y, 0.8f);
    EXPECT_LT(img.PixelBottomUp(int(end) + 2, int(h.Center().y)).y, 0.6f);
}

TEST(UIRenderModuleTest, LaysOutEveryFrameWithoutARenderer) {
    Scene scene;
    scene.time().fixedFrameDuration = 0.1f;
    // No renderer is attached, so the screen size has to be given by hand instead of coming from a
    // window.
    scene.Module<RenderModule>().SetScreenSize(400, 300);
    auto& ui = scene.Module<UIRenderModule>();
    Object* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>()->scaleMode = CanvasScaling::Mode::ConstantPixelSize;
    Object* o = scene.CreateObject("TopRight", canvas);
    UIRect* rect = o->AddComponent<UIRect>();
    // Both anchors on the top-right corner: in a 400 x 300 screen the offsets give x 350 to 400
    // and y 280 to 300. These are whole numbers, so the rects can be compared exactly.
    rect->SetLayout({Vec2(1), Vec2(1), Vec2(-50, -20), Vec2(0), Vec2(0.5f)});
    o->AddComponent<UIText>()->text = "hi";

    scene.Step(0.1f);
    EXPECT_EQ(rect->screenRect(), (Rect{{350, 280}, {400, 300}}));
    // The layout still collects the text as a draw item, while lastItems stays empty with no
    // renderer attached.
    ASSERT_EQ(ui.lastFrame().drawItems.size(), 1u);
    EXPECT_TRUE(ui.lastItems().empty());

    scene.Module<RenderModule>().SetScreenSize(800, 600); // a resize moves the rect next frame
    scene.Step(0.1f);
    // The size stays 50 x 20 and only the corner moves, as both anchors are the same point.
    EXPECT_EQ(rect->screenRect(), (Rect{{750, 580}, {800, 600}}));
}

TEST(UITextAlignTest, NineAlignmentsMapToRowAndColumn) {
    // Each row pairs one combined alignment with its two parts. The six rows name every column and
    // every row position twice, so a mix-up of the two axes or of two values on one axis shows.
    struct Case {
        TextAlignment in;
        TextAlign h;
        TextVerticalAlign v;
    } cases[] = {
        {TextAlignment::UpperLeft, TextAlign::Left, TextVerticalAlign::Top},
        {TextAlignment::UpperRight, TextAlign::Right, TextVerticalAlign::Top},
        {TextAlignment::MiddleCenter, TextAlign::Center, TextVerticalAlign::Middle},
        {TextAlignment::MiddleLeft, TextAlign::Left, TextVerticalAlign::Middle},
        {TextAlignment::LowerCenter, TextAlign::Center, TextVerticalAlign::Bottom},
        {TextAlignment::LowerRight, TextAlign::Right, TextVerticalAlign::Bottom},
    };
    for (const Case& c : cases) {
        TextAlign h;
        TextVerticalAlign v;
        // The results come back through the two reference arguments, which hold nothing useful
        // before the call.
        ToTextAlign(c.in, h, v);
        // The enumerator's number is printed on failure to tell which row of the table went wrong.
        EXPECT_EQ(h, c.h) << int(c.in);
        EXPECT_EQ(v, c.v) << int(c.in);
    }
}

} // namespace
